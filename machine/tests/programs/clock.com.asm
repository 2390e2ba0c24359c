; CLOCK.COM: sets the DOS date to 1999-12-31 and the time to 23:59:30, then reads them back;
; with the tail R only reads them.
%include "dos.inc"
org 100h
  cmp byte [82h], 'R'
  clc               ; the clock functions leave the carry alone
  je read_back
  mov cx, 1999
  mov dx, 0c1fh
  dos 2bh
  mov ah, 0
  report 'set date'
  mov cx, 2000
  mov dx, 021eh   ; 30 February
  dos 2bh
  mov ah, 0
  report 'set bad date'
  mov cx, 173bh
  mov dx, 1e00h
  dos 2dh
  mov ah, 0
  report 'set time'
read_back:
  dos 2ah
  mov ax, cx
  report 'year'
  mov ax, dx
  report 'month and day'
  dos 2ch
  mov ax, cx
  report 'hour and minute'
  exit 0
%include "lib.inc"

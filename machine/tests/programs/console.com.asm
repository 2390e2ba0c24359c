; CONSOLE.COM: the console functions on redirected input: 01h echoes, 08h does not, 0Ah reads
; a line, 0Bh tells what waits, 06h reads without waiting, 3Fh reads the rest.
%include "dos.inc"
org 100h
  dos 0bh
  mov ah, 0
  report 'status'
  dos 01h
  mov ah, 0
  report ' read 01'
  dos 08h
  mov ah, 0
  report 'read 08'
  mov dx, line
  dos 0ah
  mov al, [line + 1]
  mov ah, 0
  report 'line length'
  mov dl, 0ffh
  dos 06h
  mov ah, 0
  report 'direct'
  mov bx, 0
  mov cx, 20
  mov dx, rest
  dos 3fh
  report 'read rest'
  mov bx, 0
  mov cx, 20
  mov dx, rest
  dos 3fh
  report 'at the end'
  exit 0
line: db 20, 0
  times 22 db 0
rest: times 22 db 0
%include "lib.inc"

; FCB.COM: the file control block calls: parse a name (29h), create (16h), sequential writes
; (15h), close, open (0Fh), size (23h), random read (21h), sequential read to the end (14h), a
; random block write of no records (28h), rename (17h) and a wildcard delete (13h).
%include "dos.inc"
org 100h
  mov si, name_text
  push ds
  pop es
  mov di, fcb
  mov ax, 2900h
  int 21h
  mov ah, 0
  report 'parse'
  mov si, wild_text
  mov di, scratch
  mov ax, 2901h
  int 21h
  mov ah, 0
  report 'parse wildcards'
  mov si, bad_drive_text
  mov di, scratch
  mov ax, 2900h
  int 21h
  mov ah, 0
  report 'parse bad drive'
  mov dx, record
  dos 1ah                 ; the DTA
  mov dx, fcb
  dos 16h
  mov ah, 0
  report 'create'
  mov ax, [fcb + 0eh]
  report 'record size'
  mov byte [record], 'A'
  mov dx, fcb
  dos 15h
  mov ah, 0
  report 'write 1'
  mov byte [record], 'B'
  mov dx, fcb
  dos 15h
  mov ah, 0
  report 'write 2'
  mov dx, fcb
  dos 10h
  mov ah, 0
  report 'close'
  mov dx, fcb
  dos 0fh
  mov ah, 0
  report 'open'
  mov ax, [fcb + 10h]
  report 'size in fcb'
  mov dx, fcb
  dos 23h
  mov ax, [fcb + 21h]
  report 'size in records'
  mov word [fcb + 21h], 1
  mov word [fcb + 23h], 0
  mov dx, fcb
  dos 21h
  mov ah, [record]
  report 'random read 1'
  mov dx, fcb
  dos 14h
  mov ah, 0
  report 'read again'
  mov word [fcb + 21h], 5
  mov cx, 0
  mov dx, fcb
  dos 28h
  mov ax, [fcb + 10h]
  report 'size set to 5 records'
  mov dx, fcb
  dos 10h
  ; rename DATA.TXT to DATA.BAK (a drive at 10h, the new name at 11h: a second FCB)
  mov si, new_name
  mov di, fcb + 10h
  mov cx, 12
  rep movsb
  mov dx, fcb
  dos 17h
  mov ah, 0
  report 'rename'
  mov si, wild_bak
  mov di, scratch
  mov ax, 2900h
  int 21h
  mov dx, scratch
  dos 13h
  mov ah, 0
  report 'delete *.BAK'
  mov dx, scratch
  dos 13h
  mov ah, 0
  report 'delete again'
  exit 0
name_text: db 'C:DATA.TXT', 0
wild_text: db ' *.c', 0
bad_drive_text: db 'Q:X', 0
wild_bak: db '*.BAK', 0
new_name: db 0, 'DATA    BAK'
fcb: times 40 db 0
scratch: times 40 db 0
record: times 128 db '.'
%include "lib.inc"

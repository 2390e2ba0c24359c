; PUSHKEYS.COM: keys pushed into the BIOS's buffer with INT 16h 05h and read back through DOS's
; console functions, as DOS's console device reads that buffer: 0Bh sees a key waiting, 01h
; echoes it, 08h does not, an extended key reads as 0 and then its scan code, 0Ah takes a line,
; 0Ch drops what waits, 06h reads without waiting.
%include "dos.inc"
org 100h
  mov cx, 2d78h          ; x
  call push_key
  dos 0bh
  mov ah, 0
  report 'status'
  dos 01h
  mov ah, 0
  report ' read 01'
  mov cx, 1579h          ; y
  call push_key
  dos 08h
  mov ah, 0
  report 'read 08'
  mov cx, 3b00h          ; F1
  call push_key
  dos 07h
  mov ah, 0
  report 'extended'
  dos 07h
  mov ah, 0
  report 'then'
  mov cx, 1e61h          ; a, b, Enter
  call push_key
  mov cx, 3062h
  call push_key
  mov cx, 1c0dh
  call push_key
  mov dx, line
  dos 0ah
  mov al, [line + 1]
  mov ah, 0
  report `\nline length`
  mov cx, 2c7ah          ; z, then dropped
  call push_key
  mov al, 0
  dos 0ch
  dos 0bh
  mov ah, 0
  report 'after flush'
  mov cx, 1071h          ; q
  call push_key
  mov dl, 0ffh
  dos 06h
  mov ah, 0
  report 'direct'
  print `done\r\n`
  exit 0

; Pushes the BIOS word in CX; ends the program when the buffer refuses it.
push_key:
  mov ah, 05h
  int 16h
  or al, al
  jnz .full
  ret
.full:
  print `buffer full\r\n`
  exit 1
line: db 20, 0
  times 22 db 0
%include "lib.inc"

; CRITICAL.COM: a write to PRN (no printer: not ready) under DOS's own critical-error handler,
; then under one of the program's that answers fail, ignore, and retry-then-fail.
%include "dos.inc"
org 100h
  mov bx, 4
  mov dx, text
  mov cx, 3
  dos 40h
  report 'default handler'
  mov dx, handler
  mov ax, 2524h
  int 21h
  mov byte [answers], 3
  call print_to_prn
  report 'handler fails'
  mov byte [answers], 0
  call print_to_prn
  report 'handler ignores'
  mov byte [answers], 1
  mov byte [answers + 1], 3
  mov byte [count], 0
  call print_to_prn
  report 'retry then fail'
  mov al, [count]
  mov ah, 0
  report 'handler calls'
  mov al, [code]
  mov ah, [kind]
  report 'code and kind'
  exit 0

print_to_prn:
  mov bx, 4
  mov dx, text
  mov cx, 3
  dos 40h
  ret

; INT 24h: answers from the list, one a call.
handler:
  push bx
  push ds
  push cs
  pop ds
  mov [kind], ah
  mov ax, di
  mov [code], al
  xor bx, bx
  mov bl, [count]
  mov al, [answers + bx]
  inc byte [count]
  pop ds
  pop bx
  iret

text: db 'abc'
answers: db 0, 0, 0
count: db 0
code: db 0
kind: db 0
%include "lib.inc"

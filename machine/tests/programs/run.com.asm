; RUN.COM PROGRAM [TAIL]: EXECs PROGRAM with the rest of its own tail as the child's tail, as a
; menu program or a make utility starts its tools, and ends with the child's exit code.
%include "dos.inc"
org 100h
  mov bx, 1000h
  dos 4ah
  ; the first word of the tail is the program, NUL-terminated
  mov si, 81h
  mov cl, [80h]
  xor ch, ch
.blanks:
  jcxz .no_program
  cmp byte [si], ' '
  jne .name
  inc si
  dec cx
  jmp .blanks
.name:
  mov di, program
.name_char:
  jcxz .name_done
  mov al, [si]
  cmp al, ' '
  je .name_done
  mov [di], al
  inc di
  inc si
  dec cx
  jmp .name_char
.name_done:
  mov byte [di], 0
  ; the rest, blank included, is the child's tail
  mov [child_tail], cl
  mov di, child_tail + 1
  rep movsb
  mov byte [di], 13
  mov [block + 4], cs
  mov [block + 8], cs
  mov [block + 12], cs
  push cs
  pop es
  mov dx, program
  mov bx, block
  mov ax, 4b00h
  int 21h
  jc .failed
  dos 4dh
  dos 4ch
.failed:
  report 'exec'
  exit 1
.no_program:
  print `usage: RUN PROGRAM [TAIL]\r\n`
  exit 2
block:
  dw 0            ; the parent's environment
  dw child_tail, 0
  dw 5ch, 0
  dw 6ch, 0
program: times 128 db 0
child_tail: times 130 db 0
%include "lib.inc"

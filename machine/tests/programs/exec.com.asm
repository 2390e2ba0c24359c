; EXEC.COM: EXEC of a genuine child in the same machine, of COMMAND.COM (/C with a built-in),
; of a program that is not there, and the child's exit code through 4Dh.
%include "dos.inc"
org 100h
  ; give memory back so that the child has room
  mov bx, 1000h
  dos 4ah
  status 'shrink'
  mov [block + 4], cs
  mov [block + 8], cs
  mov [block + 12], cs
  mov dx, child
  mov bx, block
  mov ax, 4b00h
  int 21h
  status 'exec child'
  dos 4dh
  report 'return code'
  dos 4dh
  report 'return code again'
  ; COMMAND.COM from COMSPEC
  mov word [block + 2], command_tail
  push cs
  pop es
  mov bx, block
  call comspec
  mov ax, 4b00h
  int 21h
  status 'exec command'
  dos 4dh
  report 'command code'
  mov dx, missing
  mov bx, block
  mov ax, 4b00h
  int 21h
  report 'exec missing'
  exit 0

; DS:DX = the value of COMSPEC in the environment.
comspec:
  push es
  mov es, [2ch]
  xor di, di
.variable:
  cmp word [es:di], 'CO'
  jne .skip
  cmp word [es:di + 2], 'MS'
  jne .skip
  cmp word [es:di + 4], 'PE'
  jne .skip
  cmp word [es:di + 6], 'C='
  jne .skip
  add di, 8
  ; copy it here (DS must address it for EXEC)
  mov si, comspec_copy
.copy:
  mov al, [es:di]
  mov [si], al
  inc di
  inc si
  or al, al
  jnz .copy
  mov dx, comspec_copy
  pop es
  ret
.skip:
  inc di
  cmp byte [es:di - 1], 0
  jne .skip
  cmp byte [es:di], 0
  jne .variable
  mov dx, missing
  pop es
  ret

child: db 'CHILD.COM', 0
missing: db 'NOTHERE.COM', 0
child_tail: db 10, ' from exec', 13
command_tail: db 15, ' /C ECHO inside', 13
block:
  dw 0            ; the parent's environment
  dw child_tail, 0
  dw 5ch, 0       ; FCBs of our own PSP
  dw 6ch, 0
comspec_copy: times 128 db 0
%include "lib.inc"

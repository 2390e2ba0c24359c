; ENVIRON.EXE: what DOS hands a new program: its environment (one variable asked for), its own
; full name after the environment, the tail, the FCBs parsed from it, and the PSP's fields.
%include "dos.inc"
  mz_header start, 256, 0
  dw set_ds + 1, 0
  mz_code
start:
  mz_set_ds
  mov [psp], es
  ; the environment: find TESTVAR=
  mov es, [es:2ch]
  xor di, di
.variable:
  cmp byte [es:di], 0
  je .end_of_variables
  mov si, wanted
  mov bx, di
  mov cx, 8
  repe cmpsb
  je .found
  mov di, bx
.skip:
  inc di
  cmp byte [es:di - 1], 0
  jne .skip
  jmp .variable
.found:
  mov dx, found_text
  dos 09h
  call print_es_di
  jmp .skip
.end_of_variables:
  ; after the variables: a word 1 and the program's name
  inc di
  mov ax, [es:di]
  report 'count'
  add di, 2
  mov dx, name_text
  dos 09h
  call print_es_di
  ; the tail and FCB 1 and 2
  mov es, [psp]
  mov dx, tail_text
  dos 09h
  mov cl, [es:80h]
  xor ch, ch
  mov si, 81h
.tail:
  jcxz .tail_done
  mov dl, [es:si]
  dos 02h
  inc si
  dec cx
  jmp .tail
.tail_done:
  mov dx, fcb_text
  dos 09h
  mov al, [es:5ch]
  add al, '0'
  mov dl, al
  dos 02h
  mov dl, ':'
  dos 02h
  mov si, 5dh
  mov cx, 11
  call print_es_si_cx
  mov dl, ' '
  dos 02h
  mov al, [es:6ch]
  add al, '0'
  mov dl, al
  dos 02h
  mov dl, ':'
  dos 02h
  mov si, 6dh
  mov cx, 11
  call print_es_si_cx
  mov dx, crlf
  dos 09h
  ; the PSP: INT 20h at 0, the DOS version at the start
  mov ax, [es:0]
  report 'int 20h'
  dos 30h
  report 'version'
  ; the parent of a program COMMAND.COM started is a PSP that is its own parent
  mov ax, [es:16h]
  mov es, ax
  cmp ax, [es:16h]
  status 'parent is its own parent'
  dos 62h
  mov ax, bx
  cmp ax, [psp]
  status 'psp'
  exit 0

; Prints the NUL-terminated text at ES:DI (DI moves past it) and a line end.
print_es_di:
  mov dl, [es:di]
  inc di
  or dl, dl
  jz .done
  dos 02h
  jmp print_es_di
.done:
  mov dx, crlf
  dos 09h
  ret

print_es_si_cx:
  mov dl, [es:si]
  dos 02h
  inc si
  loop print_es_si_cx
  ret

psp: dw 0
wanted: db 'TESTVAR='
found_text: db 'TESTVAR is $'
name_text: db 'name $'
tail_text: db 'tail [$'
fcb_text: db '] fcb $'
crlf: db 13, 10, '$'
%include "lib.inc"
  mz_end

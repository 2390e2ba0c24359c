; FIND.COM: FindFirst/FindNext over the folder (folders too, then only *.TXT, then in SUB with
; its "." and ".."), and the FCB search: each name with its attributes and size.
%include "dos.inc"
org 100h
  mov dx, dta
  dos 1ah
  mov dx, all
  mov cx, 10h
  call list
  mov dx, texts
  xor cx, cx
  call list
  mov dx, in_sub
  mov cx, 16h
  call list
  mov dx, none
  xor cx, cx
  dos 4eh
  report 'find none'
  ; the FCB form
  mov dx, fcb
  dos 11h
.fcb_next:
  or al, al
  jnz .fcb_done
  print 'fcb '
  mov si, dta + 1
  mov cx, 11
.fcb_char:
  mov dl, [si]
  dos 02h
  inc si
  loop .fcb_char
  print `\r\n`
  mov dx, fcb
  dos 12h
  jmp .fcb_next
.fcb_done:
  exit 0

; Lists DS:DX with attributes CX: "NAME attr size" lines, then "end".
list:
  dos 4eh
.next:
  jc .done
  mov si, dta + 1eh
  call print_asciiz
  mov al, [dta + 15h]
  mov ah, 0
  report ' attr'
  mov ax, [dta + 1ah]
  report ' size'
  dos 4fh
  jmp .next
.done:
  report 'end'
  ret

all: db '*.*', 0
texts: db '*.TXT', 0
in_sub: db 'SUB\*.*', 0
none: db '*.XYZ', 0
fcb: db 0, '????????TXT'
  times 30 db 0
dta: times 128 db 0
%include "lib.inc"

; EXEHELLO.EXE: an MZ program with a relocation: its data segment comes from the loader's fix-up,
; its stack from the header; prints through DOS, the tail included, and exits with code 7.
%include "dos.inc"
  mz_header start, 256, 0
relocations:
  dw fixup - header_end + 1, 0
relocations_end:
  align 16, db 0
header_end:
start:
fixup:
  mov ax, 0           ; the loader adds the load segment: AX = CS
  mov ds, ax
  mov dx, message - header_end
  mov ah, 09h
  int 21h
  ; the tail at PSP:81h, its length at PSP:80h (ES is the PSP)
  mov cl, [es:80h]
  xor ch, ch
  mov si, 81h
.next:
  jcxz .done
  mov dl, [es:si]
  mov ah, 02h
  int 21h
  inc si
  dec cx
  jmp .next
.done:
  mov dx, crlf - header_end
  mov ah, 09h
  int 21h
  ; SS:SP from the header: SP must be 256
  mov ax, sp
  cmp ax, 256
  jne .bad
  exit 7
.bad:
  exit 1
message: db 'MZ program, tail [$'
crlf: db ']', 13, 10, '$'
image_end:

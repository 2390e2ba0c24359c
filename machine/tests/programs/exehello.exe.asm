; EXEHELLO.EXE: an MZ program with a relocation: its data segment comes from the loader's fix-up,
; its stack from the header; prints through DOS, the tail included, and exits with code 7.
%include "dos.inc"
  mz_header start, 256, 0
  dw set_ds + 1, 0
  mz_code
start:
  mz_set_ds
  print 'MZ program, tail ['
  ; the tail at PSP:81h, its length at PSP:80h (ES is the PSP)
  mov cl, [es:80h]
  xor ch, ch
  mov si, 81h
.next:
  jcxz .done
  mov dl, [es:si]
  dos 02h
  inc si
  dec cx
  jmp .next
.done:
  print `]\r\n`
  ; SS:SP from the header: SP must be 256
  cmp sp, 256
  jne .bad
  exit 7
.bad:
  exit 1
  mz_end

; KBHOOK.COM: hooks INT 09h, keeps every scan code its handler reads from port 60h and passes
; the key on to the BIOS; reads keys through INT 16h until Esc, then shows the scan codes seen.
%include "dos.inc"
org 100h
main:
  mov ax, 3509h
  int 21h
  mov [old + 2], es
  mov [old], bx
  mov dx, handler
  mov ax, 2509h
  int 21h
  print `hooked\r\n`
.key:
  xor ah, ah
  int 16h
  cmp al, 27
  jne .key
  push ds
  lds dx, [old]
  mov ax, 2509h
  int 21h
  pop ds
  print 'scan codes'
  xor si, si
.show:
  cmp si, [count]
  jae .done
  mov dl, ' '
  dos 02h
  mov al, [codes + si]
  mov ah, 0
  call print_hex16
  inc si
  jmp .show
.done:
  print `\r\n`
  exit 0

handler:
  push ax
  push bx
  in al, 60h
  mov bx, [cs:count]
  cmp bx, 60
  jae .full
  mov [cs:codes + bx], al
  inc word [cs:count]
.full:
  pop bx
  pop ax
  jmp far [cs:old]

old: dd 0
count: dw 0
codes: times 64 db 0
%include "lib.inc"

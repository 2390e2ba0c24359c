; SCREEN.COM: a full-screen program: clears the screen through the BIOS (mode 3), writes a title
; bar straight into B800 in white on blue, a line through INT 10h 09h in yellow on black, puts
; the cursor, then shows each key's BIOS word (scan code and character) until Esc.
%include "dos.inc"
org 100h
main:
  mov ax, 0003h
  int 10h
  ; row 1: the title, white on blue, the whole row
  mov ax, 0b800h
  mov es, ax
  xor di, di
  mov cx, 80
  mov ax, 1f20h
  rep stosw
  mov si, title
  mov di, 2 * 30
.title:
  lodsb
  or al, al
  jz .title_done
  mov [es:di], al
  add di, 2
  jmp .title
.title_done:
  ; row 25, column 80: the last cell, drawn without scrolling
  mov word [es:2 * (24 * 80 + 79)], 4e2ah     ; '*' yellow on red
  ; row 3: through the BIOS, yellow on black
  mov ah, 02h
  xor bh, bh
  mov dx, 0200h
  int 10h
  mov si, prompt
.prompt:
  lodsb
  or al, al
  jz .prompt_done
  mov ah, 09h
  mov bx, 000eh
  mov cx, 1
  int 10h
  mov ah, 03h
  int 10h
  inc dl
  mov ah, 02h
  int 10h
  jmp .prompt
.prompt_done:
  mov dx, 0400h
  mov ah, 02h
  int 10h
.key:
  xor ah, ah
  int 16h
  cmp al, 27
  je .done
  push ax
  print 'key '
  pop ax
  call print_hex16
  print `\r\n`
  jmp .key
.done:
  exit 0
title: db 'Full-screen test', 0
prompt: db 'Press keys; Esc ends', 0
%include "lib.inc"

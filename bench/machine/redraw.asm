; REDRAW.COM: a full-screen program that redraws all of B800 (2,000 cells, a new character and
; colour in every cell) as fast as it can for 36 timer ticks (about two seconds), then writes
; how many times it did to FRAMES.TXT.
org 100h
  mov ax, 0003h
  int 10h
  mov ax, 40h
  mov fs, ax
  mov ax, 0b800h
  mov es, ax
  mov ebx, [fs:6ch]
  add ebx, 36
  xor esi, esi            ; frames drawn
frame:
  xor di, di
  mov ax, si
  and al, 3fh
  add al, 40h
  mov ah, 1fh
  test si, 1
  jz .colour
  mov ah, 4eh
.colour:
  mov cx, 2000
  rep stosw
  inc esi
  cmp [fs:6ch], ebx
  jb frame
  ; the count in decimal, backwards into the buffer's end
  push cs
  pop es
  mov eax, esi
  mov ecx, 10
  mov di, text_end
.digits:
  xor edx, edx
  div ecx
  add dl, '0'
  dec di
  mov [di], dl
  or eax, eax
  jnz .digits
  mov dx, name
  xor cx, cx
  mov ah, 3ch
  int 21h
  mov bx, ax
  mov dx, di
  mov cx, text_end + 2
  sub cx, di
  mov ah, 40h
  int 21h
  mov ah, 3eh
  int 21h
  mov ax, 4c00h
  int 21h
name: db 'FRAMES.TXT', 0
text: times 12 db 0
text_end: db 13, 10

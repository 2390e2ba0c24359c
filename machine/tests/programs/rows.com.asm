; ROWS.COM 25|28|43|50[Q]: asks the video BIOS for a text screen of that many rows, as programs
; did: the ROM's 8x16 font (1114h), 8x14 (1111h), 350 scan lines (1201h, 30h) and a mode set
; before the 8x8 font, or the 8x8 font on 400 lines (1112h). Then it writes on the last row, at
; the cursor, the rows the BIOS data area has (0040:0084 + 1), the character height of 1130h,
; the rows it answers and the page size (0040:004C), and waits for a key (Q: it ends at once).
%include "dos.inc"
org 100h
main:
  mov ax, 0003h
  int 10h
  mov al, [82h]
  mov ah, [83h]
  cmp al, '5'
  je .fifty
  cmp al, '4'
  je .forty_three
  cmp ah, '8'
  je .twenty_eight
  mov ax, 1114h
  jmp .load
.twenty_eight:
  mov ax, 1111h
  jmp .load
.forty_three:
  mov ax, 1201h
  mov bl, 30h
  int 10h
  mov ax, 0003h
  int 10h
.fifty:
  mov ax, 1112h
.load:
  xor bl, bl
  int 10h
  ; the cursor to the last row, column 1
  mov ax, 40h
  mov es, ax
  mov dh, [es:84h]
  xor dl, dl
  xor bh, bh
  mov ah, 02h
  int 10h
  print 'rows '
  mov al, [es:84h]
  inc al
  xor ah, ah
  call print_hex16
  mov ax, [es:4ch]
  mov [page_size], ax
  mov ax, 1130h
  xor bh, bh
  int 10h
  mov [answered_rows], dl
  push cx
  print ' font '
  pop ax
  call print_hex16
  print ' answer '
  mov al, [answered_rows]
  inc al
  xor ah, ah
  call print_hex16
  print ' page '
  mov ax, [page_size]
  call print_hex16
  cmp byte [84h], 'Q'
  je .finish
  xor ah, ah
  int 16h
.finish:
  exit 0
page_size: dw 0
answered_rows: db 0
%include "lib.inc"

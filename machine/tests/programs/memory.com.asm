; MEMORY.COM: DOS memory blocks: a .COM owns all memory, so it shrinks first; allocation,
; growth, release, the strategy, and the errors of a bad block and of too large a request.
%include "dos.inc"
org 100h
  mov ah, 48h
  mov bx, 100h
  int 21h
  report 'alloc while owning all'
  mov ax, bx
  cmp ax, 0
  status 'largest is none'
  ; keep 4 KiB for the program (ES is the PSP)
  mov bx, 100h
  dos 4ah
  status 'shrink'
  mov bx, 0ffffh
  dos 48h
  push bx
  status 'alloc too much'
  pop ax
  cmp ax, 9000h
  jb .small
  print `largest above 9000h`
  print `\r\n`
.small:
  mov bx, 10h
  dos 48h
  status 'alloc'
  mov [block], ax
  mov es, ax
  mov word [es:0], 1234h
  mov bx, 20h
  dos 4ah
  status 'grow'
  mov ax, [block]
  dec ax
  mov es, ax
  mov al, [es:0]
  cmp al, 'M'
  status 'mcb is M'
  mov ax, [es:1]
  cmp ax, [cs:002ch - 2ch + psp_self]
  mov ax, [es:3]
  report 'mcb size'
  mov ax, [block]
  mov es, ax
  dos 49h
  status 'free'
  mov ax, [block]
  mov es, ax
  dos 49h
  status 'free again'
  mov ax, 0
  mov es, ax
  dos 49h
  status 'free nothing'
  mov ax, 5800h
  int 21h
  report 'strategy'
  mov ax, 5801h
  mov bx, 2
  int 21h
  status 'set last fit'
  mov bx, 10h
  dos 48h
  mov [block], ax
  cmp ax, 9000h
  jb .low
  print `last fit is high`
  print `\r\n`
.low:
  mov ax, 5800h
  int 21h
  report 'strategy now'
  exit 0
block: dw 0
psp_self: dw 0
%include "lib.inc"

; TIMER.COM: hooks INT 1Ch and counts 9 of its ticks, which the BIOS tick count (INT 1Ah) must
; have seen go by too (never faster than the clock; at most 200 ticks are waited for); waits for the display's retrace through port 3DAh; reads the timer's counter 0
; twice through a latch; then restores the vector.
%include "dos.inc"
org 100h
main:
  mov ax, 351ch
  int 21h
  mov [old + 2], es
  mov [old], bx
  mov dx, tick
  mov ax, 251ch
  int 21h
  xor ah, ah
  int 1ah
  mov [start], dx
.wait:
  xor ah, ah
  int 1ah
  sub dx, [start]
  cmp dx, 200
  ja .few
  cmp word [count], 9
  jb .wait
  cmp dx, 8
  jb .few
  print `ticks counted\r\n`
  jmp .retrace
.few:
  mov ax, [count]
  report 'ticks wrong'
.retrace:
  mov dx, 3dah
.in_retrace:
  in al, dx
  test al, 8
  jz .in_retrace
.out_of_retrace:
  in al, dx
  test al, 8
  jnz .out_of_retrace
  print `retrace seen\r\n`
  ; counter 0 latched twice: it runs down between
  mov al, 0
  out 43h, al
  in al, 40h
  mov ah, al
  in al, 40h
  xchg al, ah
  mov bx, ax
  mov cx, 2000
.spin:
  loop .spin
  mov al, 0
  out 43h, al
  in al, 40h
  mov ah, al
  in al, 40h
  xchg al, ah
  cmp ax, bx
  je .same
  print `counter runs\r\n`
.same:
  push ds
  lds dx, [old]
  mov ax, 251ch
  int 21h
  pop ds
  exit 0

tick:
  inc word [cs:count]
  iret

old: dd 0
start: dw 0
count: dw 0
%include "lib.inc"

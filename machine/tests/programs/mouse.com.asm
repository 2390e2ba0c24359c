; MOUSE.COM: resets the mouse driver (INT 33h 0), then waits for the left button and shows
; where it was pressed in the driver's co-ordinates (8 a character cell), and the press count.
%include "dos.inc"
org 100h
main:
  xor ax, ax
  int 33h
  report 'reset'
  mov ax, bx
  report 'buttons'
.wait:
  mov ax, 3
  int 33h
  test bx, 1
  jz .wait
  mov ax, cx
  report 'x'
  mov ax, dx
  report 'y'
  mov ax, 5
  xor bx, bx
  int 33h
  mov ax, bx
  report 'presses'
  exit 0
%include "lib.inc"

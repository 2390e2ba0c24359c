; TONES.COM: the speaker as programs sound it: the timer's channel 2 set to a square wave of
; 1193182 / 1193 = 1000 Hz, the gate and data bits of port 61h on for two clock ticks, then the
; rate changed to 596 (2002 Hz) for two more, then the speaker off; then the gate alone (the
; channel counting for a delay, no sound) for a tick.
%include "dos.inc"
org 100h
  mov al, 0b6h            ; channel 2, low then high byte, mode 3
  out 43h, al
  mov ax, 1193
  call set_rate
  in al, 61h
  or al, 3
  out 61h, al
  call wait_ticks
  mov ax, 596
  call set_rate
  call wait_ticks
  in al, 61h
  and al, 0fch
  out 61h, al
  or al, 1                ; the gate without the speaker
  out 61h, al
  call wait_ticks
  and al, 0fch
  out 61h, al
  print `played\r\n`
  exit 0

set_rate:
  out 42h, al
  mov al, ah
  out 42h, al
  ret

; Waits until the BIOS tick count at 0040:006C has moved twice.
wait_ticks:
  push ax
  push es
  mov ax, 40h
  mov es, ax
  mov cx, 2
.tick:
  mov ax, [es:6ch]
.same:
  cmp ax, [es:6ch]
  je .same
  loop .tick
  pop es
  pop ax
  ret
%include "lib.inc"

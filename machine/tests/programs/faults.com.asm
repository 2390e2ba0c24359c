; FAULTS.COM: with a tail of one letter, does one thing DOS or the processor cannot go on with:
; D divides by zero, O executes an opcode no processor knows, J jumps to the interrupt table,
; H halts with interrupts off, F probes for an 8087 as the run-times do and goes on, L loops
; until it is stopped, G asks for graphics mode 13h, W waits for a key (Ctrl-C ends it as DOS does).
%include "dos.inc"
org 100h
  mov al, [82h]
  cmp al, 'D'
  je divide
  cmp al, 'O'
  je opcode
  cmp al, 'J'
  je nowhere
  cmp al, 'H'
  je halt
  cmp al, 'F'
  je fpu
  cmp al, 'L'
  je loop_forever
  cmp al, 'W'
  je wait_key
  cmp al, 'G'
  je graphics
  exit 1
divide:
  xor dx, dx
  mov ax, 1
  xor cx, cx
  div cx
  exit 2
opcode:
  db 0fh, 0ffh
  exit 2
nowhere:
  jmp 0:0
halt:
  cli
  hlt
  exit 2
fpu:
  ; the probe: FNINIT, FNSTSW to memory, FNSTCW; with no 8087 memory is left as it was
  mov word [status_word], 5a5ah
  mov word [control_word], 0
  fninit
  fnstsw [status_word]
  fnstcw [control_word]
  fwait
  mov ax, [status_word]
  report 'status word'
  mov ax, [control_word]
  report 'control word'
  int 11h
  and ax, 2
  report 'equipment 8087 bit'
  exit 0
graphics:
  mov ax, 0013h
  int 10h
  exit 2
wait_key:
  print `waiting\r\n`
  dos 08h
  print `read a key\r\n`
  exit 0
loop_forever:
  print `looping\r\n`
.spin:
  jmp .spin
status_word: dw 0
control_word: dw 0
%include "lib.inc"

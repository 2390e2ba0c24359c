; CPULOOP.COM: CPU-bound work with no DOS calls inside the loop: a sieve of Eratosthenes over
; 60,000 numbers, repeated; prints the count of primes once at the end.
org 100h
  mov bp, 50              ; repetitions
again:
  ; clear the table: 1 = maybe prime
  mov di, table
  mov cx, 60000
  mov al, 1
  push ds
  pop es
  rep stosb
  mov bx, 2
outer:
  mov ax, bx
  mul bx                  ; bx * bx
  jc done_sieve
  cmp ax, 60000
  jae done_sieve
  cmp byte [table + bx], 0
  je next
  mov si, ax
mark:
  mov byte [table + si], 0
  add si, bx
  jc next
  cmp si, 60000
  jb mark
next:
  inc bx
  jmp outer
done_sieve:
  ; count what is left from 2 up
  xor dx, dx
  mov si, 2
count:
  mov al, [table + si]
  cbw
  add dx, ax
  inc si
  cmp si, 60000
  jb count
  dec bp
  jnz again
  ; print DX in decimal
  mov ax, dx
  mov bx, 10
  xor cx, cx
digits:
  xor dx, dx
  div bx
  push dx
  inc cx
  or ax, ax
  jnz digits
print:
  pop dx
  add dl, '0'
  mov ah, 2
  int 21h
  loop print
  mov dl, 13
  int 21h
  mov dl, 10
  int 21h
  mov ax, 4c00h
  int 21h
table:

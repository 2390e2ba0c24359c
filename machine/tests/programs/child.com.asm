; CHILD.COM: started by EXEC.COM: prints its tail and its parent's PSP check, ends with code 3.
%include "dos.inc"
org 100h
  print 'child tail ['
  mov cl, [80h]
  xor ch, ch
  mov si, 81h
.next:
  jcxz .done
  mov dl, [si]
  dos 02h
  inc si
  dec cx
  jmp .next
.done:
  print `]\r\n`
  ; a file left open is closed by DOS when the child ends
  mov dx, name
  xor cx, cx
  dos 3ch
  exit 3
name: db 'CHILD.OUT', 0

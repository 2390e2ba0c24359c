; HELLO.COM: the smallest genuine program: one line through DOS, exit code 0.
%include "dos.inc"
org 100h
  print `Hello from DOS\r\n`
  exit 0

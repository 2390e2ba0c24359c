; FILES.COM: the handle functions on files, each call's carry and AX reported on a line.
%include "dos.inc"
org 100h
  ; create, write, seek back, read
  mov dx, new_txt
  xor cx, cx
  dos 3ch
  report 'create'
  mov [handle], ax
  mov bx, ax
  mov dx, text
  mov cx, 5
  dos 40h
  report 'write'
  mov bx, [handle]
  mov ax, 4200h
  xor cx, cx
  xor dx, dx
  int 21h
  status 'seek'
  mov bx, [handle]
  mov dx, buffer
  mov cx, 100
  dos 3fh
  report 'read'
  mov bx, [handle]
  mov ax, 4202h
  xor cx, cx
  mov dx, 0
  int 21h
  report 'size'
  ; a duplicate shares the file position
  mov bx, [handle]
  dos 45h
  report 'dup'
  mov [second], ax
  mov bx, ax
  mov dx, more
  mov cx, 3
  dos 40h
  report 'write dup'
  mov bx, [second]
  dos 3eh
  status 'close dup'
  mov bx, [second]
  dos 3eh
  status 'close again'
  mov bx, [handle]
  mov ax, 4400h
  int 21h
  mov ax, dx
  report 'ioctl file'
  mov bx, [handle]
  dos 3eh
  status 'close'
  ; opening
  mov dx, missing
  mov ax, 3d00h
  int 21h
  report 'open missing'
  mov dx, no_folder
  mov ax, 3d00h
  int 21h
  report 'open no folder'
  mov dx, new_txt
  mov ax, 3d03h
  int 21h
  report 'open bad mode'
  ; sharing: a reader that denies writing, then a writer
  mov dx, new_txt
  mov ax, 3d20h
  int 21h
  report 'open deny write'
  mov [handle], ax
  mov dx, new_txt
  mov ax, 3d41h
  int 21h
  report 'open writer'
  mov dx, new_txt
  mov ax, 3d40h
  int 21h
  report 'open reader'
  mov bx, ax
  dos 3eh
  ; writing a handle opened for reading
  mov bx, [handle]
  mov dx, more
  mov cx, 1
  dos 40h
  report 'write reader'
  mov bx, [handle]
  dos 3eh
  ; create new, over an existing file
  mov dx, new_txt
  xor cx, cx
  dos 5bh
  report 'create new'
  ; attributes and read-only
  mov dx, new_txt
  mov ax, 4300h
  int 21h
  mov ax, cx
  report 'attributes'
  mov dx, new_txt
  mov ax, 4301h
  mov cx, 21h
  int 21h
  status 'set read-only'
  mov dx, new_txt
  mov ax, 3d01h
  int 21h
  report 'open read-only'
  mov dx, new_txt
  dos 41h
  status 'delete read-only'
  mov dx, new_txt
  mov ax, 4301h
  mov cx, 20h
  int 21h
  ; rename: onto another name, never onto an existing file
  mov dx, other
  xor cx, cx
  dos 3ch
  mov bx, ax
  dos 3eh
  mov dx, new_txt
  push ds
  pop es
  mov di, other
  dos 56h
  status 'rename onto'
  mov dx, new_txt
  mov di, renamed
  dos 56h
  status 'rename'
  mov dx, other
  dos 41h
  status 'delete'
  mov dx, other
  dos 41h
  status 'delete again'
  ; extended open: created, then opened
  mov si, extended
  mov bx, 2
  xor cx, cx
  mov dx, 11h
  mov ax, 6c00h
  int 21h
  mov [handle], ax
  mov ax, cx
  report 'extended create'
  mov bx, [handle]
  dos 3eh
  mov si, extended
  mov bx, 2
  xor cx, cx
  mov dx, 11h
  mov ax, 6c00h
  int 21h
  mov [handle], ax
  mov ax, cx
  report 'extended open'
  mov bx, [handle]
  dos 3eh
  ; a handle that is not open
  mov bx, 19
  dos 3eh
  status 'close unopened'
  ; the null device takes anything
  mov dx, nul_device
  mov ax, 3d01h
  int 21h
  mov bx, ax
  mov dx, text
  mov cx, 5
  dos 40h
  report 'write nul'
  exit 0

new_txt: db 'NEW.TXT', 0
other: db 'OTHER.TXT', 0
renamed: db 'RENAMED.TXT', 0
extended: db 'EXT.DAT', 0
missing: db 'MISSING.TXT', 0
no_folder: db 'NOWHERE\X.TXT', 0
nul_device: db 'C:\NUL', 0
text: db 'abc', 13, 10
more: db 'xyz'
handle: dw 0
second: dw 0
buffer: times 100 db 0
%include "lib.inc"

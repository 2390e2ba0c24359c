/* COPIER.COM: copies a file to another through the C library's streams, in blocks, then reports
   the copy's size with fseek/ftell and deletes the original. */
#include <stdio.h>

char block[512];

int main(argc, argv)
int argc;
char **argv;
{
  FILE *in, *out;
  int n;
  long size;
  if (argc < 3) { printf("usage: COPIER from to\n"); return 1; }
  in = fopen(argv[1], "rb");
  if (!in) { printf("no %s\n", argv[1]); return 2; }
  out = fopen(argv[2], "wb");
  if (!out) { printf("cannot make %s\n", argv[2]); return 3; }
  while ((n = fread(block, 1, sizeof block, in)) > 0) fwrite(block, 1, n, out);
  fclose(in);
  fclose(out);
  in = fopen(argv[2], "rb");
  fseek(in, 0L, 2);
  size = ftell(in);
  fclose(in);
  printf("%s is %ld bytes\n", argv[2], size);
  if (unlink(argv[1]) != 0) printf("cannot remove %s\n", argv[1]);
  return 0;
}

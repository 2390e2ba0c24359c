/* HEXDUMP.COM: the old dumper: offset, sixteen bytes in hex, and the printable ones. */
#include <stdio.h>

int main(argc, argv)
int argc;
char **argv;
{
  FILE *f;
  unsigned char line[16];
  long offset = 0;
  int n, i;
  if (argc < 2) {
    printf("usage: HEXDUMP file\n");
    return 1;
  }
  f = fopen(argv[1], "rb");
  if (!f) {
    printf("cannot open %s\n", argv[1]);
    return 2;
  }
  while ((n = fread(line, 1, 16, f)) > 0) {
    printf("%06lX ", offset);
    for (i = 0; i < 16; i++) {
      if (i < n) printf(" %02X", line[i]); else printf("   ");
    }
    printf("  ");
    for (i = 0; i < n; i++) putchar(line[i] >= 32 && line[i] < 127 ? line[i] : '.');
    printf("\n");
    offset += n;
  }
  fclose(f);
  return 0;
}

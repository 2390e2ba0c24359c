/* UPPER.COM: a text filter: standard input in capitals on standard output, and a count of the
   lines on standard error. */
#include <stdio.h>

int main()
{
  int c, lines = 0;
  while ((c = getchar()) != EOF) {
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    if (c == '\n') lines++;
    putchar(c);
  }
  fprintf(stderr, "%d lines\n", lines);
  return lines > 255 ? 255 : lines;
}

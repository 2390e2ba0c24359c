/* RPN.COM: a reverse Polish calculator over its arguments, in long integers: RPN 3 4 + 2 * */
#include <stdio.h>
#include <stdlib.h>

long stack[32];
int depth = 0;

int main(argc, argv)
int argc;
char **argv;
{
  int i;
  long a, b;
  for (i = 1; i < argc; i++) {
    char *w = argv[i];
    if ((w[0] == '+' || w[0] == '-' || w[0] == '*' || w[0] == '/' || w[0] == '%') && !w[1]) {
      if (depth < 2) { printf("stack empty\n"); return 2; }
      b = stack[--depth];
      a = stack[--depth];
      if ((w[0] == '/' || w[0] == '%') && b == 0) { printf("division by zero\n"); return 3; }
      switch (w[0]) {
        case '+': a = a + b; break;
        case '-': a = a - b; break;
        case '*': a = a * b; break;
        case '/': a = a / b; break;
        default: a = a % b; break;
      }
      stack[depth++] = a;
    } else {
      stack[depth++] = atol(w);
    }
  }
  for (i = 0; i < depth; i++) printf("%ld\n", stack[i]);
  return 0;
}

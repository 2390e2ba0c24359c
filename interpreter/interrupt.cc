#include "interrupt.h"

#include <signal.h>

namespace cmd {

namespace {

volatile sig_atomic_t g_interrupted = 0;

void onInterrupt(int) { g_interrupted = 1; }

}  // namespace

bool interruptPending() { return g_interrupted != 0; }
void clearInterrupt() { g_interrupted = 0; }

void installInterruptHandler() {
  // No SA_RESTART: a read at the prompt must come back when Ctrl-C is pressed.
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  ::sigaction(SIGQUIT, &ign, nullptr);
  ::sigaction(SIGPIPE, &ign, nullptr);
  ::sigaction(SIGXFSZ, &ign, nullptr);
}

}  // namespace cmd

#include "interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace zipkit {
namespace {

// Only async-signal-safe calls may be made from the handler: the path lives in a fixed buffer.
char temporary_path[PATH_MAX] = {};
volatile sig_atomic_t armed = 0;

void onSignal(int signal_number) {
  if (armed) unlink(temporary_path);
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void removeOnInterrupt(const std::string& host_path) {
  if (host_path.size() >= sizeof temporary_path) return;
  armed = 0;
  std::memcpy(temporary_path, host_path.c_str(), host_path.size() + 1);
  armed = 1;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal_number, onSignal);
}

void forgetTemporary() { armed = 0; }

}  // namespace zipkit

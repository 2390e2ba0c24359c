#include "interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <iterator>

namespace arctool {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A fixed buffer, because the handler may only use async-signal-safe calls.
char g_path[PATH_MAX + 1];
volatile sig_atomic_t g_armed = 0;
struct sigaction g_previous[std::size(kSignals)];

void removeAndEnd(int signal_number) {
  if (g_armed) unlink(g_path);
  g_armed = 0;
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& host_path) {
  if (host_path.empty() || host_path.size() > PATH_MAX) return;
  std::memcpy(g_path, host_path.c_str(), host_path.size() + 1);
  g_armed = 1;
  struct sigaction action {};
  action.sa_handler = removeAndEnd;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], nullptr, &g_previous[i]);
    // A signal the caller ignores (a batch run in the background) stays ignored.
    if (g_previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
}

RemoveOnInterrupt::~RemoveOnInterrupt() {
  if (!g_armed) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_armed = 0;
}

}  // namespace arctool

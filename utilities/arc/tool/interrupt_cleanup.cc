#include "interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <iterator>

namespace arctool {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Fixed buffers, because the handler may only use async-signal-safe calls. Two files at most
// are in the making at once (an extracted file and the temporary file it is decoded through).
struct Slot {
  char path[PATH_MAX + 1];
  volatile sig_atomic_t armed;
};
Slot g_slots[2];
int g_users = 0;
struct sigaction g_previous[std::size(kSignals)];

void removeAndEnd(int signal_number) {
  for (Slot& slot : g_slots) {
    if (slot.armed) unlink(slot.path);
    slot.armed = 0;
  }
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void installHandler() {
  struct sigaction action {};
  action.sa_handler = removeAndEnd;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], nullptr, &g_previous[i]);
    // A signal the caller ignores (a batch run in the background) stays ignored.
    if (g_previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
}

void restoreHandlers() {
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

}  // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& host_path) {
  if (host_path.empty() || host_path.size() > PATH_MAX) return;
  for (Slot& slot : g_slots) {
    if (slot.armed) continue;
    std::memcpy(slot.path, host_path.c_str(), host_path.size() + 1);
    if (g_users++ == 0) installHandler();
    slot.armed = 1;
    slot_ = &slot - g_slots;
    return;
  }
}

RemoveOnInterrupt::~RemoveOnInterrupt() {
  if (slot_ < 0) return;
  g_slots[slot_].armed = 0;
  if (--g_users == 0) restoreHandlers();
}

}  // namespace arctool

#include "doslib/interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <iterator>

namespace dos {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Fixed buffers, because the handler may only use async-signal-safe calls. A few files at most
// are in the making at once (an archive being written, an entry being extracted).
struct Slot {
  char path[PATH_MAX + 1];
  volatile sig_atomic_t armed;
};
Slot g_slots[4];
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

bool RemoveOnInterrupt::arm(const std::string& host_path) {
  disarm();
  if (host_path.empty() || host_path.size() > PATH_MAX) return false;
  for (Slot& slot : g_slots) {
    if (slot.armed) continue;
    std::memcpy(slot.path, host_path.c_str(), host_path.size() + 1);
    if (g_users++ == 0) installHandler();
    slot.armed = 1;
    slot_ = &slot - g_slots;
    return true;
  }
  return false;
}

void RemoveOnInterrupt::disarm() {
  if (slot_ < 0) return;
  g_slots[slot_].armed = 0;
  slot_ = -1;
  if (--g_users == 0) restoreHandlers();
}

KeepInterruptHandler::KeepInterruptHandler() {
  if (g_users++ == 0) installHandler();
}

KeepInterruptHandler::~KeepInterruptHandler() {
  if (--g_users == 0) restoreHandlers();
}

void leaveInterruptsToMainThread() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : kSignals) sigaddset(&held, signal_number);
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

HoldInterrupts::HoldInterrupts() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : kSignals) sigaddset(&held, signal_number);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

HoldInterrupts::~HoldInterrupts() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace dos

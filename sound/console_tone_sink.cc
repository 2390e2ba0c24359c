#include "sound/console_tone_sink.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace sound {
namespace {

constexpr unsigned long kPitClockHz = 1193182;

// The console whose speaker we drive, for silenceConsoleSpeakerNow(); -1 when none.
std::atomic<int> g_console_fd{-1};

class ConsoleToneSink : public ToneSink {
 public:
  explicit ConsoleToneSink(int fd) : fd_(fd) {
    g_console_fd.store(fd);
    static bool registered = std::atexit(silenceConsoleSpeakerNow) == 0;
    (void)registered;
  }
  ~ConsoleToneSink() override {
    quiet();
    g_console_fd.store(-1);
  }

  void play(int hertz, std::chrono::microseconds duration) override {
    ioctl(fd_, KIOCSOUND, timerDivisor(hertz));
    std::unique_lock lock(mutex_);
    cancelled_changed_.wait_for(lock, duration, [this] { return cancelled_; });
  }
  void quiet() override { ioctl(fd_, KIOCSOUND, 0UL); }
  void cancel() override {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    cancelled_changed_.notify_all();
  }

 private:
  int fd_;
  std::mutex mutex_;
  std::condition_variable cancelled_changed_;
  bool cancelled_ = false;
};

}  // namespace

void silenceConsoleSpeakerNow() {
  int fd = g_console_fd.load();
  if (fd >= 0) ioctl(fd, KIOCSOUND, 0UL);
}

unsigned long timerDivisor(int hertz) {
  if (hertz <= 0) return 0;
  unsigned long divisor = kPitClockHz / static_cast<unsigned long>(hertz);
  // The timer's counter is 16 bits wide; 0 would mean silence to the ioctl.
  if (divisor > 0xFFFF) divisor = 0xFFFF;
  if (divisor < 1) divisor = 1;
  return divisor;
}

std::unique_ptr<ToneSink> makeConsoleToneSink(int fd) {
  if (fd < 0) return nullptr;
  // KDGETMODE answers only on a virtual console: a pseudo-terminal (xterm, ssh, tmux) refuses.
  int mode = 0;
  if (ioctl(fd, KDGETMODE, &mode) != 0) return nullptr;
  // Silencing the speaker is harmless and tells whether we are allowed to drive it at all.
  if (ioctl(fd, KIOCSOUND, 0UL) != 0) return nullptr;
  return std::make_unique<ConsoleToneSink>(fd);
}

}  // namespace sound

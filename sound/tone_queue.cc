#include "sound/tone_queue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sound/speaker.h"

namespace sound {

ToneQueue::ToneQueue(std::unique_ptr<ToneSink> sink)
    : sink_(std::move(sink)), worker_([this] { run(); }) {}

ToneQueue::~ToneQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  changed_.notify_all();
  sink_->cancel();
  worker_.join();
}

bool ToneQueue::push(Tone tone) {
  {
    std::lock_guard lock(mutex_);
    if (waiting_.size() >= kMaxWaiting) return false;
    waiting_.push_back(tone);
  }
  changed_.notify_all();
  return true;
}

void ToneQueue::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopping_ || (waiting_.empty() && !playing_); });
}

void ToneQueue::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) break;
    Tone tone = waiting_.front();
    waiting_.pop_front();
    playing_ = true;
    lock.unlock();
    sink_->play(tone.hertz, tone.duration);
    lock.lock();
    if (waiting_.empty()) {
      // Silence between tones would be heard as a click; stop only when nothing follows.
      lock.unlock();
      sink_->quiet();
      lock.lock();
      playing_ = false;
      changed_.notify_all();
    }
  }
  lock.unlock();
  sink_->quiet();
}

std::chrono::microseconds ticksToDuration(double ticks) {
  if (!(ticks > 0)) return std::chrono::microseconds{0};
  // A whole minute is far longer than any tone the program asks for; the cap keeps a wild
  // value from holding the speaker for hours.
  double micros = std::min(ticks / Speaker::kTicksPerSecond * 1e6, 60e6);
  return std::chrono::microseconds{static_cast<int64_t>(std::llround(micros))};
}

}  // namespace sound

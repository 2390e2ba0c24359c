// The PC speaker's timing on a host: tones wait in a queue and a worker thread plays them one
// after another, so the program goes on while they sound (as the PC's timer-driven speaker did).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace sound {

// Where the tones end up: the console speaker, the sound card, or nothing.
class ToneSink {
 public:
  virtual ~ToneSink() = default;
  // Sounds `hertz` for `duration` and returns when it is over (the worker thread waits here).
  virtual void play(int hertz, std::chrono::microseconds duration) = 0;
  // The queue ran dry: stop any sound still going.
  virtual void quiet() = 0;
  // Called from another thread when the program ends: a play() under way returns soon.
  virtual void cancel() {}
};

struct Tone {
  int hertz = 0;
  std::chrono::microseconds duration{0};
  bool operator==(const Tone&) const = default;
};

class ToneQueue {
 public:
  // A queue that keeps more than this many waiting tones drops new ones: a runaway loop of
  // tones must not grow without bound while the speaker takes 27 ms for each.
  static constexpr size_t kMaxWaiting = 4096;

  explicit ToneQueue(std::unique_ptr<ToneSink> sink);
  // Stops at once: the tone sounding is cut short, the waiting ones are dropped.
  ~ToneQueue();
  ToneQueue(const ToneQueue&) = delete;
  ToneQueue& operator=(const ToneQueue&) = delete;

  // Queues a tone and returns at once. False when the queue was full and the tone dropped.
  bool push(Tone tone);
  // Waits until every queued tone has been played (for tests and an orderly end).
  void waitUntilIdle();

 private:
  void run();

  std::unique_ptr<ToneSink> sink_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Tone> waiting_;
  bool playing_ = false;
  bool stopping_ = false;
  std::thread worker_;  // last: starts once everything above is ready
};

// Clock ticks of the PC timer (18.2 a second) as a duration.
std::chrono::microseconds ticksToDuration(double ticks);

}  // namespace sound

// The PC speaker as a program drives it: with the gate and data bits of port 61h on, the timer's
// channel 2 sounds at its rate. While a tone sounds it goes to the speaker's queue in short
// pieces, each once it has sounded, so that it lasts as long as the program keeps it on and ends
// when the program ends it, with no more delay than one piece.
#pragma once

#include <chrono>

#include "sound/speaker.h"

namespace machine {

class SpeakerTones {
 public:
  using Clock = std::chrono::steady_clock;
  // The longest a tone sounds before its piece is queued.
  static constexpr std::chrono::milliseconds kPiece{20};

  explicit SpeakerTones(sound::Speaker& speaker) : speaker_(speaker) {}

  // The ports now make `hertz` (0: silence) from `now` on.
  void set(int hertz, Clock::time_point now);
  // Queues what has sounded since the last piece once that is a piece long.
  void advance(Clock::time_point now);
  // The program ended: what sounded last is queued, and the speaker falls silent.
  void finish(Clock::time_point now) { set(0, now); }

 private:
  void queueUntil(Clock::time_point now);

  sound::Speaker& speaker_;
  int hertz_ = 0;
  Clock::time_point since_{};
};

}  // namespace machine

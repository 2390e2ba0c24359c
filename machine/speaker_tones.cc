#include "machine/speaker_tones.h"

namespace machine {

void SpeakerTones::set(int hertz, Clock::time_point now) {
  if (hertz == hertz_) return;
  queueUntil(now);
  hertz_ = hertz;
  since_ = now;
}

void SpeakerTones::advance(Clock::time_point now) {
  if (hertz_ == 0 || now - since_ < kPiece) return;
  queueUntil(now);
  since_ = now;
}

void SpeakerTones::queueUntil(Clock::time_point now) {
  if (hertz_ <= 0 || now <= since_) return;
  double seconds = std::chrono::duration<double>(now - since_).count();
  speaker_.tone(hertz_, seconds * sound::Speaker::kTicksPerSecond);
}

}  // namespace machine

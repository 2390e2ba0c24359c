// The PC speaker: tones that queue and play one after another while the program goes on.
#pragma once

namespace sound {

class Speaker {
 public:
  static constexpr double kTicksPerSecond = 18.2;
  virtual ~Speaker() = default;
  // Queues a tone of `hertz` (37 or more) lasting `ticks` clock ticks; returns at once.
  virtual void tone(int hertz, double ticks) = 0;
  // The console bell (BEL).
  virtual void bell() = 0;
};

}  // namespace sound

// A speaker that records what it was asked to play.
#pragma once

#include <vector>

#include "platform/speaker.h"

namespace tf::testing {

struct Tone {
  int hertz = 0;
  double ticks = 0;
  bool operator==(const Tone&) const = default;
};

class FakeSpeaker : public Speaker {
 public:
  void tone(int hertz, double ticks) override { tones.push_back(Tone{hertz, ticks}); }
  void bell() override { ++bells; }

  std::vector<Tone> tones;  // in the order they were queued
  int bells = 0;
};

}  // namespace tf::testing

// A speaker that records what it was asked to play, for the tests of the programs that play.
#pragma once

#include <vector>

#include "sound/speaker.h"

namespace sound::testing {

struct RecordedTone {
  int hertz = 0;
  double ticks = 0;
  bool operator==(const RecordedTone&) const = default;
};

class RecordingSpeaker : public Speaker {
 public:
  void tone(int hertz, double ticks) override { tones.push_back(RecordedTone{hertz, ticks}); }
  void bell() override { ++bells; }

  std::vector<RecordedTone> tones;  // in the order they were queued
  int bells = 0;
};

}  // namespace sound::testing

// Tones as a square wave on the sound card, for hosts whose terminal has no speaker to drive.
// ALSA is loaded at run time: the program builds and runs on machines without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sound/tone_queue.h"

namespace sound {

// A sink on the default ALSA playback device; nullptr when libasound cannot be loaded. The
// device is opened at the first tone; when that fails the sink stays silent.
std::unique_ptr<ToneSink> makeAlsaToneSink();

// Fills `frames` mono samples of a square wave of `hertz` at `rate` samples a second. `phase`
// (0 <= phase < 1, the part of a period already played) carries over from one call to the next
// so that tones join without a click.
void fillSquareWave(int16_t* out, size_t frames, int hertz, unsigned rate, double& phase);

}  // namespace sound

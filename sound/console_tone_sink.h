// Tones on the PC speaker of a Linux virtual console (the KIOCSOUND ioctl), the nearest thing a
// Linux machine has to the PC's own speaker.
#pragma once

#include <memory>

#include "sound/tone_queue.h"

namespace sound {

// A sink on the console `fd` when it is a virtual console whose speaker we may drive (the
// console's owner, or a process allowed to configure ttys); nullptr otherwise. The fd stays the
// caller's.
std::unique_ptr<ToneSink> makeConsoleToneSink(int fd);

// Stops a console-speaker tone at once. A tone set by KIOCSOUND sounds until it is stopped, even
// after the process has gone, so the ways out that skip destructors (a fatal signal, exit())
// call this. Async-signal-safe; does nothing when no console speaker is in use.
void silenceConsoleSpeakerNow();

// The divisor the PC timer (1,193,182 Hz) takes for a tone, as KIOCSOUND expects it.
unsigned long timerDivisor(int hertz);

}  // namespace sound

// The speaker of the host: the Linux console speaker when the terminal is a virtual console and
// we may drive it, else a square wave on the sound card, else silence. TALLYFORGE_SOUND=off
// silences it.
#pragma once

#include <functional>
#include <memory>

#include "sound/speaker.h"
#include "sound/tone_queue.h"

namespace sound {

// The environment variable that silences the tones ("off"); the bell still rings.
inline constexpr const char* kSoundVariable = "TALLYFORGE_SOUND";

// Speaker over any sink; `ring_bell` sounds the console bell. Tests inject a recording sink.
class QueuedSpeaker : public Speaker {
 public:
  QueuedSpeaker(std::unique_ptr<ToneSink> sink, std::function<void()> ring_bell);
  // Tones below 37 Hz are raised to 37, the lowest the PC's tone operation accepts; tones of no
  // duration are not queued.
  void tone(int hertz, double ticks) override;
  void bell() override;
  void waitUntilIdle() { queue_.waitUntilIdle(); }

 private:
  ToneQueue queue_;
  std::function<void()> ring_bell_;
};

// The host speaker for the program. `ring_bell` writes BEL to the terminal; without one, BEL
// goes to standard output when that is a terminal (between two frames of the renderer, where a
// BEL moves nothing).
std::unique_ptr<QueuedSpeaker> makeHostSpeaker(std::function<void()> ring_bell = nullptr);

// Which sink makeHostSpeaker would choose, for the start-up report and tests.
enum class SoundOutput { kConsoleSpeaker, kSoundCard, kSilent };
struct SoundChoice {
  SoundOutput output = SoundOutput::kSilent;
  std::unique_ptr<ToneSink> sink;  // nullptr for kSilent
};
// `sound_setting` is the value of kSoundVariable (nullptr when unset); `console_fd` the terminal.
SoundChoice chooseSoundOutput(const char* sound_setting, int console_fd);

}  // namespace sound

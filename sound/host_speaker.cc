#include "sound/host_speaker.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "sound/alsa_tone_sink.h"
#include "sound/console_tone_sink.h"

namespace sound {
namespace {

constexpr int kLowestHertz = 37;
constexpr int kHighestHertz = 32767;

class SilentSink : public ToneSink {
 public:
  void play(int, std::chrono::microseconds) override {}
  void quiet() override {}
};

void ringBellOnStdout() {
  if (isatty(STDOUT_FILENO)) {
    ssize_t written = ::write(STDOUT_FILENO, "\a", 1);
    (void)written;  // a bell that cannot be rung is not worth an error
  }
}

bool soundSwitchedOff(const char* setting) {
  return setting != nullptr && strcasecmp(setting, "off") == 0;
}

}  // namespace

QueuedSpeaker::QueuedSpeaker(std::unique_ptr<ToneSink> sink, std::function<void()> ring_bell)
    : queue_(sink ? std::move(sink) : std::make_unique<SilentSink>()),
      ring_bell_(std::move(ring_bell)) {}

void QueuedSpeaker::tone(int hertz, double ticks) {
  auto duration = ticksToDuration(ticks);
  if (duration.count() == 0) return;
  queue_.push(Tone{std::clamp(hertz, kLowestHertz, kHighestHertz), duration});
}

void QueuedSpeaker::bell() {
  if (ring_bell_) ring_bell_();
}

SoundChoice chooseSoundOutput(const char* sound_setting, int console_fd) {
  SoundChoice choice;
  if (soundSwitchedOff(sound_setting)) return choice;
  if (auto sink = makeConsoleToneSink(console_fd)) {
    choice.output = SoundOutput::kConsoleSpeaker;
    choice.sink = std::move(sink);
  } else if (auto card = makeAlsaToneSink()) {
    choice.output = SoundOutput::kSoundCard;
    choice.sink = std::move(card);
  }
  return choice;
}

std::unique_ptr<QueuedSpeaker> makeHostSpeaker(std::function<void()> ring_bell) {
  int console_fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  SoundChoice choice = chooseSoundOutput(std::getenv(kSoundVariable), console_fd);
  if (!ring_bell) ring_bell = ringBellOnStdout;
  return std::make_unique<QueuedSpeaker>(std::move(choice.sink), std::move(ring_bell));
}

}  // namespace sound

#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <vector>

#include "sound/alsa_tone_sink.h"
#include "sound/console_tone_sink.h"
#include "sound/host_speaker.h"

namespace sound {
namespace {

using std::chrono::microseconds;

// Records what reaches the sink; the first tone can be held until the test lets it go, to show
// that queuing does not wait for the sound.
class RecordingSink : public ToneSink {
 public:
  struct Log {
    std::mutex mutex;
    std::vector<Tone> tones;
    int quiets = 0;
  };
  RecordingSink(Log& log, std::shared_future<void> gate, std::promise<void>* on_cancel = nullptr)
      : log_(log), gate_(gate), on_cancel_(on_cancel) {}
  void play(int hertz, microseconds duration) override {
    gate_.wait();
    std::lock_guard lock(log_.mutex);
    log_.tones.push_back(Tone{hertz, duration});
  }
  void quiet() override {
    std::lock_guard lock(log_.mutex);
    ++log_.quiets;
  }
  void cancel() override {
    if (on_cancel_) on_cancel_->set_value();
  }

 private:
  Log& log_;
  std::shared_future<void> gate_;
  std::promise<void>* on_cancel_;
};

TEST(SpeakerTest, TonesQueueWhileOneSoundsAndPlayInOrder) {
  RecordingSink::Log log;
  std::promise<void> open_gate;
  QueuedSpeaker speaker(std::make_unique<RecordingSink>(log, open_gate.get_future().share()),
                        nullptr);
  // The sink holds the first tone: every call below must still return at once.
  for (int hertz = 37; hertz <= 200; hertz += 5) speaker.tone(hertz, 0.5);
  for (int hertz = 200; hertz >= 37; hertz -= 5) speaker.tone(hertz, 0.5);
  open_gate.set_value();
  speaker.waitUntilIdle();

  std::lock_guard lock(log.mutex);
  ASSERT_EQ(log.tones.size(), 66u);
  EXPECT_EQ(log.tones.front().hertz, 37);
  EXPECT_EQ(log.tones[32].hertz, 197);
  EXPECT_EQ(log.tones[33].hertz, 200);
  EXPECT_EQ(log.tones.back().hertz, 40);
  for (const Tone& t : log.tones) EXPECT_EQ(t.duration, microseconds(27473));
  // Quiet only once the queue ran dry: no gaps between the tones of one sweep.
  EXPECT_EQ(log.quiets, 1);
}

TEST(SpeakerTest, OutOfRangeTonesAreClampedOrDropped) {
  RecordingSink::Log log;
  std::promise<void> gate;
  gate.set_value();
  QueuedSpeaker speaker(std::make_unique<RecordingSink>(log, gate.get_future().share()), nullptr);
  speaker.tone(20, 1);     // below the PC's lowest: raised to 37
  speaker.tone(2000, 0);   // no duration: nothing
  speaker.tone(2000, -3);  // nonsense: nothing
  speaker.tone(100000, 18.2);
  speaker.waitUntilIdle();
  std::lock_guard lock(log.mutex);
  ASSERT_EQ(log.tones.size(), 2u);
  EXPECT_EQ(log.tones[0], (Tone{37, microseconds(54945)}));
  EXPECT_EQ(log.tones[1], (Tone{32767, microseconds(1000000)}));
}

TEST(SpeakerTest, BellGoesToTheCallback) {
  int rings = 0;
  QueuedSpeaker speaker(nullptr, [&] { ++rings; });
  speaker.bell();
  speaker.bell();
  EXPECT_EQ(rings, 2);
}

TEST(SpeakerTest, EndingCutsTheSoundingToneAndDropsTheRest) {
  RecordingSink::Log log;
  std::promise<void> gate;  // opened only by cancel(): the first tone sounds until the end
  {
    QueuedSpeaker speaker(std::make_unique<RecordingSink>(log, gate.get_future().share(), &gate),
                          nullptr);
    for (int i = 0; i < 10; ++i) speaker.tone(2000, 0.5);
  }
  std::lock_guard lock(log.mutex);
  EXPECT_LE(log.tones.size(), 1u);
  EXPECT_GE(log.quiets, 1);  // the speaker is left silent
}

TEST(SpeakerTest, SoundOffAndNoConsoleChooseAccordingly) {
  EXPECT_EQ(chooseSoundOutput("off", -1).output, SoundOutput::kSilent);
  EXPECT_EQ(chooseSoundOutput("OFF", -1).sink, nullptr);
  // A pipe is no virtual console: never the console speaker.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(makeConsoleToneSink(fds[1]), nullptr);
  EXPECT_NE(chooseSoundOutput(nullptr, fds[1]).output, SoundOutput::kConsoleSpeaker);
  close(fds[0]);
  close(fds[1]);
}

TEST(SpeakerTest, TimerDivisorFollowsThePcClock) {
  EXPECT_EQ(timerDivisor(2000), 596u);
  EXPECT_EQ(timerDivisor(37), 32248u);
  EXPECT_EQ(timerDivisor(10), 0xFFFFu);  // the counter is 16 bits
  EXPECT_EQ(timerDivisor(0), 0u);
}

TEST(SpeakerTest, SquareWaveHasTheRightPeriodAcrossCalls) {
  // 1000 Hz at 8000 samples a second: four high, four low, and the phase carries on.
  std::vector<int16_t> first(6), second(10);
  double phase = 0;
  fillSquareWave(first.data(), first.size(), 1000, 8000, phase);
  fillSquareWave(second.data(), second.size(), 1000, 8000, phase);
  std::vector<int16_t> all(first);
  all.insert(all.end(), second.begin(), second.end());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i] > 0, (i % 8) < 4) << "sample " << i;
  }
}

}  // namespace
}  // namespace sound

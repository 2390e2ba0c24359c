// The PC speaker: what a program sounds through port 61h and the timer's channel 2 reaches the
// speaker's queue as tones, in order, at the rate the program set, and silence where it gated
// the timer without the speaker.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "doslib/dos_error.h"
#include "machine/machine.h"
#include "machine/tests/machine_run.h"
#include "sound/recording_speaker.h"

namespace machine::testing {
namespace {

namespace fs = std::filesystem;

class NoHostPrograms : public HostLauncher {
 public:
  int run(const std::string&, bool, std::string_view, const DosEnvironment&, int& error) override {
    error = dos::kFileNotFound;
    return -1;
  }
};

// The tones as the program made them: the pieces of one tone joined.
std::vector<sound::testing::RecordedTone> joined(
    const std::vector<sound::testing::RecordedTone>& pieces) {
  std::vector<sound::testing::RecordedTone> tones;
  for (const auto& piece : pieces) {
    if (!tones.empty() && tones.back().hertz == piece.hertz) {
      tones.back().ticks += piece.ticks;
    } else {
      tones.push_back(piece);
    }
  }
  return tones;
}

TEST(Speaker, PortAndTimerToneReachTheQueue) {
  tf::support::TempFolder folder;
  fs::copy_file(fixture("TONES.COM"), folder / "TONES.COM");
  dos::DriveMap drives;
  drives.map('C', folder.path());
  dos::System system(drives);
  int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  int out = ::open((folder / "OUT").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  sound::testing::RecordingSpeaker speaker;
  {
    Console console(in, out);
    NoHostPrograms host;
    Machine m(system, console, host, speaker);
    ASSERT_EQ(m.load(folder / "TONES.COM", "C:\\TONES.COM", "", {}), 0);
    RunResult r = m.run();
    EXPECT_EQ(r.exit_code, 0) << r.message;
  }
  ::close(in);
  ::close(out);
  EXPECT_EQ(folder.read("OUT"), "played\r\n");
  std::vector<sound::testing::RecordedTone> tones = joined(speaker.tones);
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hertz, 1000);
  EXPECT_EQ(tones[1].hertz, 2002);
  // Each sounded while the program waited on the clock (two ticks, the first perhaps short).
  for (const auto& tone : tones) EXPECT_GT(tone.ticks, 0.5) << tone.hertz;
  EXPECT_EQ(speaker.bells, 0);
}

// A tone goes to the queue in pieces as it sounds, the last piece when it ends; silence queues
// nothing, and setting the tone that sounds already changes nothing.
TEST(Speaker, TonesQueueInPiecesAsTheySound) {
  using std::chrono::milliseconds;
  sound::testing::RecordingSpeaker speaker;
  SpeakerTones tones(speaker);
  const SpeakerTones::Clock::time_point t0{};
  tones.advance(t0 + milliseconds(100));  // silence
  tones.set(1000, t0);
  tones.advance(t0 + milliseconds(10));    // not yet a piece
  tones.set(1000, t0 + milliseconds(15));  // the same tone goes on
  tones.advance(t0 + milliseconds(55));
  tones.set(500, t0 + milliseconds(66));
  tones.finish(t0 + milliseconds(77));
  tones.finish(t0 + milliseconds(99));
  const double tick_ms = 1000 / sound::Speaker::kTicksPerSecond;
  ASSERT_EQ(speaker.tones.size(), 3u);
  EXPECT_EQ(speaker.tones[0].hertz, 1000);
  EXPECT_NEAR(speaker.tones[0].ticks, 55 / tick_ms, 1e-9);
  EXPECT_EQ(speaker.tones[1].hertz, 1000);
  EXPECT_NEAR(speaker.tones[1].ticks, 11 / tick_ms, 1e-9);
  EXPECT_EQ(speaker.tones[2].hertz, 500);
  EXPECT_NEAR(speaker.tones[2].ticks, 11 / tick_ms, 1e-9);
}

}  // namespace
}  // namespace machine::testing

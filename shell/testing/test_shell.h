// The whole shell on a test console: the screen model, a scripted keyboard, a recording speaker
// and command runner, and the shell's own DOS services on an in-memory disk (drive C:, root
// current), bundled into a Context
// with the start-up values in force.
//
//   TestShell shell;
//   shell.keyboard.press("Right Right Enter").answer("lzh").press("Esc");
//   EXPECT_EQ(shell.run(), 0);
//   EXPECT_TRUE(matchesGolden(shell.keyboard.screenAtWait(3), "method_lzh"));
//
// The keyboard watches the screen, so keyboard.screenAtWait(n) is the screen the user saw when
// the program asked for its n-th key (counting from 0).
#pragma once

#include <functional>
#include <optional>

#include "core/context.h"
#include "fake_command_runner.h"
#include "fake_keyboard.h"
#include "fake_machine_probes.h"
#include "memory_dos.h"
#include "platform/screen.h"
#include "sound/recording_speaker.h"

namespace tf::testing {

// How a step run by TestShell::runStep ended.
enum class StepEnd {
  kReturned,     // it returned to its caller
  kMainMenu,     // BackToMainMenu: key-wait return, direct return or an error screen
  kTrapped,      // TrappedFailure (its DOS error is in TestShell::trapped_error)
  kEndProgram,   // EndProgram
  kScriptEnded,  // it asked for a key after the last scripted one
};

struct TestShell {
  TestShell();
  TestShell(const TestShell&) = delete;
  TestShell& operator=(const TestShell&) = delete;

  // Runs the main loop: its exit code, or nullopt when the script ran out first.
  std::optional<int> run();
  // Runs one command or screen step against the context and says how it ended.
  StepEnd runStep(const std::function<void(Context&)>& step);

  Screen screen;
  FakeKeyboard keyboard;
  sound::testing::RecordingSpeaker speaker;
  MemoryDos dos;
  FakeCommandRunner runner;
  FakeMachineProbes machine;
  Context ctx;
  int trapped_error = 0;
};

}  // namespace tf::testing

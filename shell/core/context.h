// Everything a command reaches: the platform and the program-wide state.
#pragma once

#include <chrono>
#include <functional>

#include "core/archiver_profile.h"
#include "core/error_trap.h"
#include "platform/command_runner.h"
#include "platform/dos_services.h"
#include "platform/keyboard.h"
#include "platform/machine_probes.h"
#include "platform/screen.h"
#include "sound/speaker.h"

namespace tf {

class ArchiveMembers;

struct Context {
  Screen& screen;
  Keyboard& keyboard;
  sound::Speaker& speaker;
  DosServices& dos;
  CommandRunner& runner;
  MachineProbes& machine;
  ArchiverProfile profile;  // filled by start-up, changed by Select Compression Method
  ErrorTrap trap;
  // Sleeps a few milliseconds where the program paces itself (the error alarm between its
  // tones). Left empty, the pause is skipped: tests never sleep.
  std::function<void(std::chrono::milliseconds)> pause;
  // Reads the member names of an archive, so that Convert can tell a complete conversion from a
  // lossy one. Left empty, Convert never offers to delete the old archive.
  ArchiveMembers* archives = nullptr;
};

}  // namespace tf

// The error trap: which error screen a failing operating-system operation leads to. Armed by
// some commands, never disarmed.
#pragma once

namespace tf {

enum class ErrorScreen {
  kNone,          // nothing armed yet (program start)
  kSubDirectory,  // the sub-directory error screen
  kInvalidDrive,  // the invalid-drive screen
};

struct ErrorTrap {
  ErrorScreen armed = ErrorScreen::kNone;
  void arm(ErrorScreen screen) { armed = screen; }
};

}  // namespace tf

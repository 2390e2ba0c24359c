// What a batch file or a typed line may grow to: DOS's limits, so that no input can exhaust the
// machine.
#pragma once

#include <cstddef>

namespace cmd {

inline constexpr size_t kMaxLineLength = 127;  // a command line, before and after %-expansion
inline constexpr size_t kMaxBatchDepth = 64;   // CALL inside CALL inside ...
// COMMAND.COM inside COMMAND.COM, across processes (a batch line "TYPE SELF.BAT | COMMAND").
inline constexpr int kMaxInterpreterLevels = 32;

}  // namespace cmd

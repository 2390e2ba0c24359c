// The Batch File Maker (code 6, "Create a .BAT and run it"): the user types a batch file line by
// line, then saves it under a new name, runs it, throws it away or starts again. The start-up
// file builder runs the same maker on AUTOEXEC.BAT.
#pragma once

#include <string_view>

#include "core/context.h"

namespace tf {

enum class MakerCaller {
  kMainMenu,            // a key that is no choice beeps and shows the menu again
  kStartUpFileBuilder,  // such a key goes back to the builder with the file closed
};

// The most lines one entry takes.
constexpr int kMaxBatchLines = 5000;

// Runs the maker on `file_name` in the current folder. Every choice ends in the Main Menu (or a
// new entry); only the builder's way out returns to the caller.
void runBatchFileMaker(Context& ctx, std::string_view file_name, MakerCaller caller);

// Code 6: the maker on TEMP.BAT.
void createBatAndRunIt(Context& ctx);

}  // namespace tf

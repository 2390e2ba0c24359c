// One running batch file, read a line at a time from where the last line ended, as DOS did: a
// file changed while it runs goes on from that place, one deleted stops ("Batch file missing").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cmd {

class Environment;

struct BatchFrame {
  std::string name;  // %0 as typed
  std::string host_path;
  // The block of the file last read, kept while the file is unchanged (same file, size and
  // times), so that a line costs a look at the file rather than a read of it.
  struct Block {
    std::string bytes;
    uint64_t start = 0;
    uint64_t identity[6] = {};  // device, inode, size, change and modification times
    bool valid = false;
  } block;
  uint64_t next = 0;       // the byte offset of the line to run next
  bool host_text = false;  // decided by the first line that is not plain ASCII
  bool text_decided = false;
  std::vector<std::string> params;  // %0, %1, ... before any SHIFT
  size_t shift = 0;
  bool caller_echo = true;  // ECHO of the level that started it, back when it ends
};

enum class LineRead { kLine, kEnd, kMissing };

// The line of the batch file that starts at byte `offset`, which then moves past it. The text
// ends at ^Z (DOS's end of text) or at a NUL byte, so that a program file run by mistake stops
// at its first zero. A line is kept only as far as the interpreter can use it.
LineRead readBatchLine(BatchFrame& frame, uint64_t& offset, std::string& line);

// A line as CP437: a batch file written on this host is UTF-8 (as TYPE decides, by its bytes),
// a DOS one CP437; the first line that is not plain ASCII decides for the file.
std::string batchText(BatchFrame& frame, const std::string& line);

// GOTO's label in a line or a GOTO tail: the first 8 characters count, case ignored.
std::string labelKey(std::string_view text);

// %0-%9 (after SHIFT), %NAME% and %% put into a line, as DOS does before it reads the line.
std::string expandBatchLine(const BatchFrame& frame, const Environment& env, std::string_view line);

}  // namespace cmd

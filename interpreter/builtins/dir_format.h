// DIR's lines in DOS 5's layout: the 8.3 columns with size, date and time, the wide cells of /W,
// the bare names of /B, and the count and free-space lines (64-bit figures: today's disks are
// larger than DOS ever counted, so wider figures push the columns on).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "doslib/system.h"

namespace cmd::builtins {

// "README   TXT      1234 04-09-91   5:00a", "DOS          <DIR>     12-01-92   9:15a"; an
// entry with an alias has its host name after the columns: "M2H10H~1 TXT ...  Meeting notes.txt".
std::string entryLine(const dos::DirEntry& e, bool lower);
// "README.TXT" or "[DOS]", padded to its column of /W.
std::string wideCell(const dos::DirEntry& e, bool lower);
inline constexpr size_t kWideCellWidth = 16;
inline constexpr size_t kWideColumns = 5;
// "README.TXT", as /B shows it.
std::string bareName(const dos::DirEntry& e, bool lower);
// "        3 file(s)       1234 bytes" and "                    5678 bytes free".
std::string countLine(uint64_t files, uint64_t bytes);
std::string freeLine(uint64_t bytes);
// " Volume in drive C is WORK" or " Volume in drive C has no label".
std::string volumeLine(char drive, const std::string& label);

}  // namespace cmd::builtins

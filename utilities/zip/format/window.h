// How much memory a method's window (its dictionary) may take. LZMA, XZ and Zstandard name their
// window in the data, up to gigabytes, so a few kilobytes of archive could claim as much. A
// window larger than the entry is never needed: matches reach back only over what was written.
// Past that, a hard ceiling; an entry that truly needs more is refused by name, not called damage.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace zipkit::format {

constexpr uint64_t kWindowCeiling = uint64_t{64} << 20;

// The window to decode with: the one the data names, cut to the entry's size (`entry_size`),
// never below `smallest` (what the method's format can name).
inline uint64_t boundedWindow(uint64_t named, uint64_t entry_size, uint64_t smallest) {
  return std::min(named, std::max(entry_size, smallest));
}

// The decoder's answer for a window above the ceiling.
inline std::string memoryRefusal(uint64_t window) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  return "needs " + std::to_string((window + kMiB - 1) / kMiB) +
         " MiB of memory, more than allowed";
}

// True for the text of memoryRefusal() (perhaps with more after it): not damage, a refusal.
inline bool isMemoryRefusal(std::string_view problem) {
  return problem.substr(0, 6) == "needs " &&
         problem.find(" MiB of memory, more than allowed") != std::string_view::npos;
}

}  // namespace zipkit::format

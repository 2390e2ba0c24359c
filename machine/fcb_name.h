// DOS's parsing of a file name into the 11-byte name field of a file control block (INT 21h
// 29h, and the two FCBs of a new program's PSP).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace machine {

struct FcbName {
  uint8_t drive = 0;   // 0 default, 1 A:, ...
  char name[11] = {};  // blank-padded, '?' for wildcards
  bool wildcards = false;
  bool bad_drive = false;
};

// Bits of `options` as for function 29h: 1 skip leading separators, 2 keep the drive when none
// is given, 4 keep the name, 8 keep the extension. `fcb` holds the old values kept that way.
// Returns how many bytes of `text` were used.
size_t parseFcbName(std::string_view text, uint8_t options, FcbName& fcb);

// The 8.3 form of an FCB's name field, "NAME.EXT" (no dot when there is no extension).
std::string fcbNameText(const char name[11]);

}  // namespace machine

// The directory listing: a file pattern's entries in cells of 18 columns, four to a line, between
// the current directory of the pattern's drive and the drive's free bytes. View Directory and
// the archive commands show it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "doslib/system.h"

namespace tf {

inline constexpr int kListingCellWidth = 18;
// Marks the place where a host name too long for DOS's 8.3 cell was cut. The DOS user knows
// the tilde from shortened names such as PROGRA~1.
inline constexpr char kCutMark = '~';

// One cell: the name part left-justified in 8 columns, the dot and extension in 4 (blank when
// the name has no dot), then "<DIR> " for an entry whose attribute is exactly 16 (a folder with
// no other bit), six blanks otherwise. Longer parts keep their start and end in kCutMark.
std::string listingCell(const dos::DirEntry& entry);

// The lines of a listing: `first_line`, the cells (a new line whenever the next cell would pass
// column 80), and the free bytes in the number form followed by "Bytes free".
std::vector<std::string> listingLines(std::string_view first_line,
                                      const std::vector<dos::DirEntry>& entries,
                                      uint64_t free_bytes);

// Writes the listing of `pattern` at the cursor. A pattern that is empty or ends in a backslash
// covers every entry of the folder it names (the empty one: the current folder of the current
// drive). A pattern that matches nothing, a folder that is missing or cannot be read, a bad name
// or an unmapped drive is a trapped failure (TrappedFailure), thrown before anything is shown.
void showDirectoryListing(Context& ctx, std::string_view pattern);

}  // namespace tf

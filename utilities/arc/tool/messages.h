// The words and exit codes the ARC utilities share, kept in one place so that PKPAK, PKUNPAK and
// the self-extractor say the same thing the same way.
#pragma once

#include <string_view>

namespace arc::tool {

// Exit codes, in the style of the DOS archivers: 0 means everything went well.
enum Exit : int {
  kExitOk = 0,
  kExitEntryErrors = 1,  // some entries failed (CRC error, unknown method, refused name)
  kExitBadArchive = 2,   // not found, not an ARC file, damaged chain
  kExitUsage = 3,        // bad options or arguments
  kExitWriteError = 4,   // disk full or another write failure; nothing was lost
  kExitNothing = 11,     // no file matched
};

namespace text {
inline constexpr std::string_view kArchiveNotFound = "Archive not found: ";
inline constexpr std::string_view kNotArc = " is not an ARC file";
inline constexpr std::string_view kDamaged = " is damaged: ";
inline constexpr std::string_view kCrcError = "CRC error";
inline constexpr std::string_view kLengthError = "length error";
inline constexpr std::string_view kUnknownMethod = "unknown method ";
inline constexpr std::string_view kDiskFull = "Disk full";
inline constexpr std::string_view kNoMatch = "No matching files";
inline constexpr std::string_view kNoFilesToAdd = "No files found to add";
inline constexpr std::string_view kWildcardArchive =
    "Wildcards are not allowed in the archive name";
inline constexpr std::string_view kNotModified = "The archive was not changed.";
}  // namespace text

}  // namespace arc::tool

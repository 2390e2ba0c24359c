// Moving one file without ever losing it: a rename when source and target share a file system,
// else a copy that is written to a temporary name, flushed, read back and compared, and only
// then put in place and the source deleted.
#pragma once

#include <string>

namespace move {

enum class Replace {
  kNever,  // an existing target stays; the move is refused with kTargetExists
  kYes,    // an existing target is replaced (the user said yes)
};

enum class MoveResult {
  kMoved,
  kTargetExists,  // the target is there and may not be replaced
  kSameFile,      // source and target are one file
  kNotFound,      // the source is gone
  kAccessDenied,  // the source or the target folder refuses (or the target is read-only)
  kDiskFull,      // the copy did not fit; the partial copy was removed
  kReadError,     // the source could not be read in full; the partial copy was removed
  kVerifyFailed,  // the copy read back differs; it was removed
  kFolderAcross,  // a folder cannot be moved to another file system
  kInterrupted,   // Ctrl-C during a copy; the partial copy was removed, the source is whole
};

// True when `from` would go onto itself at `to`: the two names are one file (hard links, or
// one name spelt twice), or `from` is a link that leads to `to`.
bool sameFile(const std::string& from, const std::string& to);

// Moves host path `from` to host path `to` (the full new name). On every result but kMoved the
// source is as it was and no partial copy is left at `to`. Keeps the mode (read-only stays
// read-only), the times, the owner where allowed and the user.* extended attributes (the DOS
// hidden, system and archive bits). A symbolic link is moved as the link itself. Across file
// systems the copy is made under a temporary name (leftovers.h) beside `to`.
MoveResult moveFile(const std::string& from, const std::string& to, Replace replace);

// Set from a signal handler: a copy in progress stops, cleans up and returns kInterrupted.
void requestStop();
bool stopRequested();

// DOS's words for a result ("Access denied", "Insufficient disk space", ...).
const char* resultText(MoveResult result);

}  // namespace move

// LHARC.EXE: the commands, each one routine, and what they share.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"
#include "doslib/atomic_file.h"
#include "doslib/system.h"
#include "utilities/lzh/format/archive.h"

namespace lzh::tool {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitSomeFailed = 1;  // a member or a file could not be handled
constexpr int kExitFatal = 2;       // bad command line, missing or unreadable archive, ...

struct Context {
  dos::System& system;
  const Invocation& inv;
};

// An archive opened and its headers read; member data stays in the file until it is wanted.
struct LoadedArchive {
  LoadedArchive() = default;
  LoadedArchive(const LoadedArchive&) = delete;
  LoadedArchive& operator=(const LoadedArchive&) = delete;
  ~LoadedArchive();

  std::string dos_name;  // resolved DOS form, for messages (CP437)
  std::string host_path;
  bool exists = false;
  int fd = -1;
  uint64_t size = 0;
  lzh::ArchiveScan scan;
};

// Copies the bytes [offset, offset + length) of `arc` to `out`; false with `error` filled in.
bool copyRange(const LoadedArchive& arc, uint64_t offset, uint64_t length, dos::AtomicFile& out,
               std::string& error);

// Resolves and opens `dos_name` and reads its headers (a missing file gives exists == false and
// true). False with a message printed when the path cannot be used or the file cannot be read.
bool loadArchive(Context& ctx, const std::string& dos_name, LoadedArchive& out);

// True, with a message printed, when `arc` is a read-only file: DOS would not let it change.
bool refuseReadOnly(const LoadedArchive& arc);

// True, with a message printed, when `arc` is a self-extracting program: rewriting it would
// drop its stub and leave a file that no longer runs.
bool refuseSelfExtractor(const LoadedArchive& arc);

// The archive names of the command line: the one typed (with .LZH added), or every match of a
// wildcard for the commands that only read. Empty with a message printed when none.
std::vector<std::string> archiveNames(Context& ctx, bool allow_wildcards);

// True when the member matches one of the file specs (none: every member). A spec with a folder
// part is matched against the whole stored path, otherwise against the name alone.
bool selected(const std::vector<std::string>& specs, const lzh::Header& member);

// Text of the DOS world (CP437) made ready for the host terminal.
std::string shown(const std::string& dos_text);

void showUsage();
int listArchive(Context& ctx);         // l, v
int extractArchive(Context& ctx);      // e, x, t, p
int addToArchive(Context& ctx);        // a, u, f, m
int deleteFromArchive(Context& ctx);   // d
int makeSelfExtracting(Context& ctx);  // s

}  // namespace lzh::tool

// The one way every extractor (PKUNZIP, PKUNPAK, LHARC and the three self-extractors) puts a file
// on the host. A file is written to a temporary file beside its target, created exclusively so
// that no file of the user's is ever opened, guarded against Ctrl-C, and renamed into place only
// once it is complete and checked: a damaged entry, a full disk or an interrupt leaves the file
// that was there whole. Nothing is written outside the target folder and no link is followed.
// Names are matched as DOS matches them, ignoring case, so "Case.txt" after "CASE.TXT" is the
// same file (the question to replace it), never a second host file DOS cannot tell apart.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <map>
#include <string>

#include "doslib/interrupt_cleanup.h"
#include "utilities/common/byte_stream.h"

namespace util {

// The names of the folders looked into, by folder and case-folded name (see extract_writer.cc).
using FolderIndex = std::map<std::string, std::string>;

enum class ReplaceAnswer { kYes, kNo, kAll, kRename };

struct ReplaceChoice {
  ReplaceAnswer answer = ReplaceAnswer::kNo;
  std::string new_name;  // kRename: the name to write instead (cleaned like an entry name)
};

struct WriterOptions {
  bool replace_all = false;   // replace existing files without asking
  bool replace_none = false;  // keep every existing file without asking
  // Asked when the file exists; `relative` is its name on the host. Unset: the file is kept.
  std::function<ReplaceChoice(const std::string& relative)> ask_replace;
};

// One file in the making, where a member's data goes. Destroyed before commit(), its temporary
// file goes and the target is as it was.
class EntryFile : public ByteSink {
 public:
  EntryFile() = default;
  ~EntryFile() override { discard(); }
  EntryFile(const EntryFile&) = delete;
  EntryFile& operator=(const EntryFile&) = delete;

  // Writes all of `data`; false with error() set (ENOSPC, EFBIG, ...).
  bool write(const uint8_t* data, size_t size) override;
  bool write(const char* data, size_t size) {
    return write(reinterpret_cast<const uint8_t*>(data), size);
  }
  // Gives the file permission bits `mode` (where the file system keeps them) and modification
  // time `mtime` (-1: now), closes it and renames it into place. False with error() set; the
  // temporary file is then gone.
  bool commit(mode_t mode, time_t mtime);
  // Removes the temporary file (a damaged entry); the target stays as it was.
  void discard();

  int error() const { return error_; }
  // Where the file lands, relative to the target folder, in the case the host has it.
  const std::string& relative() const { return relative_; }
  bool replacing() const { return replacing_; }

 private:
  friend class ExtractWriter;
  int dir_fd_ = -1;
  int fd_ = -1;
  std::string leaf_, temporary_, relative_;
  bool replacing_ = false;
  int error_ = 0;
  dos::RemoveOnInterrupt guard_;
};

enum class OpenResult {
  kReady,        // `file` is open for writing
  kSkipped,      // the file exists and is kept (the answer, or replace_none)
  kRefused,      // a link on the way, a name that leaves the target
  kFailed,       // read-only, a folder of that name, cannot be created
  kCheckFailed,  // the check before replacing found the entry unsound: the file is kept
};

class ExtractWriter {
 public:
  ExtractWriter(std::string target_dir, WriterOptions options);
  ~ExtractWriter();
  ExtractWriter(const ExtractWriter&) = delete;
  ExtractWriter& operator=(const ExtractWriter&) = delete;

  // Prepares `relative` (a cleaned name) for writing: makes the folders on the way, and for a
  // file that exists refuses a read-only one, asks, and runs `check_before_replace` (non-empty:
  // the reason the entry must not replace a good file). `error` says why on any other result.
  OpenResult open(const std::string& relative, EntryFile& file, std::string& error,
                  const std::function<std::string()>& check_before_replace = {});

  // Makes the folder `relative` and those on the way. False with `error` filled in.
  bool makeFolder(const std::string& relative, std::string& error);

  const std::string& targetDir() const { return target_; }
  // True once "all" was answered (or replace_all was given): the next archive of a run asks no
  // more.
  bool replacesAll() const { return options_.replace_all; }

 private:
  std::string target_;
  WriterOptions options_;
  // The target folder, opened once (-1 with `error` filled in when it cannot be).
  int targetFd(std::string& error);

  FolderIndex known_;  // the folders looked into so far, by their path below the target
  int target_fd_ = -1;
  dos::KeepInterruptHandler handler_;
};

// Permission bits `mode` under the process's umask, as open() would give a new file.
mode_t underUmask(mode_t mode);

}  // namespace util

// Writing an archive so that a failure loses nothing: the new archive goes to a temporary file
// in the same folder and replaces the old one only once it is completely written. Ctrl-C or the
// end of the session while it is written removes the temporary file.
#pragma once

#include <string>

#include "doslib/interrupt_cleanup.h"

namespace dos {

class AtomicFile {
 public:
  explicit AtomicFile(std::string target_host_path);
  ~AtomicFile();  // an uncommitted temporary file is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file. False with `error` filled in.
  bool open(std::string& error);
  int fd() const { return fd_; }
  const std::string& temporaryPath() const { return temp_path_; }

  // Writes all of `data`; false (disk full, ...) with `error` filled in.
  bool write(const void* data, size_t size, std::string& error);

  // Flushes to disk, closes, and renames the temporary file over the target (taking the run
  // permission for .COM/.EXE targets). False with `error` filled in; the target is then as it was.
  bool commit(std::string& error);

 private:
  std::string target_;
  std::string temp_path_;
  int fd_ = -1;
  bool committed_ = false;
  RemoveOnInterrupt guard_;
};

// Reads a whole host file; false with `error` filled in.
bool readWholeFile(const std::string& host_path, std::string& data, std::string& error);

}  // namespace dos

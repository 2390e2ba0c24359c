// A host file system held in memory, for tests that should not touch the disk: folders and
// files with modes, times and extended attributes, a working directory, and a clock that moves
// only when told to. A file's contents are an anonymous memory file, so a descriptor opened here
// is read, written and closed like any other. Folders list their entries in the order they were
// made (as a real folder has an order of its own, not the names' order).
//
// As a user who is not root sees them: a folder without its read bit cannot be listed, one
// without its search bit cannot be entered or looked through. Any operation can be made to fail.
// For one thread at a time.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doslib/host_fs.h"

namespace dos {

class MemoryHostFs : public HostFs {
 public:
  MemoryHostFs();
  ~MemoryHostFs() override;
  MemoryHostFs(const MemoryHostFs&) = delete;
  MemoryHostFs& operator=(const MemoryHostFs&) = delete;

  // --- Setting up (the folders on the way are made) ---------------------------------------------
  void addFolder(const std::string& path);
  void addFile(const std::string& path, std::string_view contents = "", mode_t mode = 0644);
  void setModificationTime(const std::string& path, int64_t seconds);
  // The file system keeps no extended attributes (as some do): reading and writing them fail
  // with ENOTSUP.
  void dropAttributes() { attributes_supported_ = false; }
  // Total and free bytes of the folders at and below `path` (statvfs in blocks of `block`
  // bytes); elsewhere 1 GiB with half of it free.
  void setSpace(const std::string& path, uint64_t total_bytes, uint64_t free_bytes,
                uint32_t block = 4096);
  // Moves the clock on; changes are stamped with it.
  void advanceClock(int64_t nanoseconds);
  // The next calls of `operation` (the name of a HostFs member: "removeDirectory", "open", ...)
  // fail with errno `error` and change nothing; 0 lifts it. "write": files opened for writing
  // take no bytes (write fails with ENOSPC, a full disk), whatever `error` says.
  void failWith(std::string_view operation, int error);

  // --- Looking at the result --------------------------------------------------------------------
  bool exists(const std::string& path) const;
  bool isFolder(const std::string& path) const;
  // A file's contents; "" when there is no such file.
  std::string contents(const std::string& path) const;

  // --- HostFs -----------------------------------------------------------------------------------
  int stat(const std::string& path, struct stat& st, bool follow = true) const override;
  int readNames(const std::string& dir, std::vector<std::string>& names) const override;
  int makeDirectory(const std::string& path) override;
  int removeDirectory(const std::string& path) override;
  int removeFile(const std::string& path) override;
  int renameNoReplace(const std::string& from, const std::string& to) override;
  int changeMode(const std::string& path, mode_t mode) override;
  int readAttribute(const std::string& path, const char* name, std::string& value) const override;
  int writeAttribute(const std::string& path, const char* name, std::string_view value) override;
  int removeAttribute(const std::string& path, const char* name) override;
  int open(const std::string& path, int flags, mode_t mode, int& fd) override;
  int access(const std::string& path, int mode) const override;
  int spaceOf(const std::string& path, struct statvfs& space) const override;
  std::string realPath(const std::string& path) const override;
  std::string workingDirectory() const override { return working_directory_; }
  int changeWorkingDirectory(const std::string& path) override;
  timespec now() const override { return clock_; }

 private:
  struct Node;
  // The node at `path`, or nullptr with `error` set (ENOENT, ENOTDIR, EACCES).
  Node* find(const std::string& path, int& error) const;
  // The folder that is to hold `path`'s last component, and that component.
  Node* parentOf(const std::string& path, std::string& name, int& error) const;
  Node* make(const std::string& path, bool folder, mode_t mode);
  void changed(Node& node);
  int failure(std::string_view operation) const;

  std::unique_ptr<Node> root_;
  std::string working_directory_ = "/";
  timespec clock_;
  ino_t next_inode_ = 1;
  bool attributes_supported_ = true;
  bool writes_fail_ = false;
  std::map<std::string, struct statvfs> spaces_;  // by folder
  std::map<std::string, int, std::less<>> failures_;
};

}  // namespace dos

// The shell's DOS services over the DOS personality library: the real drives and folders of the
// host, as the drive map lays them out.
#pragma once

#include <map>
#include <string>

#include "doslib/system.h"
#include "platform/dos_services.h"

namespace tf {

class HostDosServices : public DosServices {
 public:
  explicit HostDosServices(dos::System& system) : system_(system) {}
  ~HostDosServices() override;

  char currentDrive() override;
  int currentDirectory(char letter, std::string& directory) override;

  int fullPath(std::string_view path, std::string& full) override;
  int changeDirectory(std::string_view path) override;
  int setCurrentDrive(char letter) override;
  int makeDirectory(std::string_view path) override;
  // Refuses a drive's root directory with 5, as DOS does: removing the host folder a drive
  // stands for would take the drive away.
  int removeDirectory(std::string_view path) override;
  int deleteFile(std::string_view path) override;
  int rename(std::string_view from, std::string_view to) override;
  int getAttributes(std::string_view path, int& attributes) override;
  int setAttributes(std::string_view path, int attributes) override;
  // A folder opens on the host but not on DOS: 5.
  int openForReading(std::string_view path) override;
  int appendToFile(std::string_view path, std::string_view text) override;
  int openForAppending(std::string_view path, int& handle) override;
  int writeToFile(int handle, std::string_view text) override;
  int closeFile(int handle) override;
  // True while a handle of openForAppending() is open.
  bool anyFileOpen() const { return !open_files_.empty(); }

  int list(std::string_view pattern, std::vector<dos::DirEntry>& out) override;
  int diskSpace(char letter, dos::DiskSpace& out) override;

 private:
  // A refusal DOS would give before opening `path` for writing: read-only files and folders.
  int writeRefusal(std::string_view path, const dos::ResolvedPath& resolved);

  dos::System& system_;
  struct OpenFile {
    std::string host_path;
    bool created = false;
  };
  std::map<int, OpenFile> open_files_;  // by descriptor
};

}  // namespace tf

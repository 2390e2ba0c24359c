// The shell's DOS services as the program has them (HostDosServices over the DOS personality),
// on a disk held in memory: drive C: with its root current, and any drive a test adds. Tests set
// up folders and files by DOS path, look at what the shell did, and make host operations fail;
// the DOS rules themselves are the program's own.
#pragma once

#include <string>
#include <string_view>

#include "doslib/attributes.h"
#include "doslib/memory_host_fs.h"
#include "doslib/system.h"
#include "platform/host_dos_services.h"

namespace tf::testing {

// The disk and the personality on it, made before the services that use them.
struct MemoryDisk {
  MemoryDisk();
  dos::MemoryHostFs disk;
  dos::System system;
};

class MemoryDos : private MemoryDisk, public HostDosServices {
 public:
  MemoryDos();

  // --- Setting up: paths from the drive's root, names in the case given ------------------------
  // Maps drive `letter` to a folder of its own (a drive named by a path below is mapped too).
  void addDrive(char letter);
  // The folder and every folder on its way ("C:\UTILS\UNARC").
  void addDirectory(std::string_view dos_path);
  // A file (its folders too) with `contents` and DOS attributes (32: archive).
  void addFile(std::string_view dos_path, std::string_view contents = "",
               int attributes = dos::kArchive);
  // The next calls of a service (a DosServices member name: "removeDirectory", "setAttributes",
  // "writeToFile", ...) fail with DOS error `error`, from the host operation they depend on;
  // 0 lifts it.
  void failWith(std::string_view operation, int error);
  // Total and free bytes of a drive.
  void setDiskSpace(char letter, const dos::DiskSpace& space);

  // --- Looking at the result, by DOS path --------------------------------------------------------
  bool exists(std::string_view dos_path);
  bool isDirectory(std::string_view dos_path);
  // A file's contents, "" when there is none.
  std::string contents(std::string_view dos_path);

  dos::MemoryHostFs& memoryDisk() { return disk; }
  dos::System& personality() { return system; }

 private:
  // The host path of a set-up path: the drive's folder and the components as given.
  std::string hostPathOf(std::string_view dos_path);
};

}  // namespace tf::testing

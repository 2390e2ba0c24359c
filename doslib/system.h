// The DOS personality: drives, current directories, paths, file services and listings on a
// POSIX host, shared by the shell, the command interpreter and the utilities.
//
// Every DOS text here is CP437; host names are converted at this boundary, and every entry has
// its DOS name (dos_name.h). Every operation that can fail returns a DOS error number (0 on
// success) and never throws or prints. A personality is used by one thread at a time; the
// folder names it keeps are shared safely with its copies.
//
// Starting a program with the hand-over, in the parent:
//   std::map<std::string, std::string> env = ...;  // the child's environment
//   system.handOverEnvironment(env);
//   dos::System::HandBackChannel channel;
//   channel.addTo(env);
//   ... fork/exec or posix_spawn the child with `env` ...
//   channel.childStarted();
//   ... wait for the child to end ...
//   channel.collect(system);  // its final drive and directories are now ours
// and in the child: System::fromEnvironment(...) at start, handBack() at the end.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doslib/attributes.h"
#include "doslib/dos_error.h"
#include "doslib/drive_map.h"
#include "doslib/host_fs.h"

namespace dos {

class FolderNamesCache;

struct DirEntry {
  std::string name;       // the DOS name (dos_name.h): 8.3, upper case, CP437, at most 12 bytes
  std::string host_name;  // the name exactly as stored on the host
  int attributes = 0;     // DOS attribute bits (attributes.h)
  uint64_t size = 0;      // bytes; 0 for folders
  int64_t mtime = 0;      // modification time, seconds since the Unix epoch
};

struct DiskSpace {
  uint64_t total_bytes = 0;
  uint64_t free_bytes = 0;  // what an ordinary user may still write
  uint32_t bytes_per_sector = 512;
  uint32_t sectors_per_cluster = 0;
  uint64_t total_clusters = 0;
  uint64_t free_clusters = 0;
};

// A DOS path resolved against the host.
struct ResolvedPath {
  char drive = 0;         // 'A'..'Z'
  std::string dos_path;   // full DOS form in DOS names, "C:\WORK\NOTES.TXT" (a new name as typed)
  std::string host_path;  // the host path to use with POSIX calls
  bool exists = false;    // the last component exists (every earlier one must)
};

class System {
 public:
  // The current drive and directories at start: the hand-over of a parent program when there is
  // one (see handOverEnvironment), else the drive map of the environment with the current drive
  // found from the host working directory (longest match; other drives in their root).
  static System fromEnvironment(const std::string& dos_programs_dir);

  // A fresh personality over `drives` on file system `fs` (the real one, or an in-memory one that
  // outlives this personality and its copies), current drive and directory from `fs`'s working
  // directory as above; when no drive holds it, the first mapped drive in its root.
  explicit System(DriveMap drives, HostFs& fs = realHostFs());

  HostFs& fileSystem() const { return *fs_; }
  // Maps (or maps again) drive `letter` to host folder `root`, in its root.
  void mapDrive(char letter, std::string root);

  const DriveMap& drives() const { return drives_; }

  // Current drive, upper-case letter.
  char currentDrive() const { return current_drive_; }
  // 0, or 15 when `letter` is not mapped. The host working directory follows.
  int setCurrentDrive(char letter);

  // The current directory of drive `letter` (0 for the current drive), without drive and leading
  // backslash: "" in the root, "UTILS\UNARC" below it. 0, or 15 for an unmapped drive.
  int currentDirectory(char letter, std::string& directory) const;
  // The current path of the current drive, "C:\" or "C:\UTILS\UNARC".
  std::string currentPath() const;

  // Makes a folder the current directory of the drive the path names (or of the current drive).
  // The current drive does not change. 0, 3 when the folder does not exist, 15.
  int changeDirectory(std::string_view dos_path);

  // Resolves a DOS path: drive prefix optional, '\' and '/' both separate, runs of separators count
  // as one, "." and ".." work ("..": no further than the root). Each component names the entry
  // whose host name it is exactly, else whose DOS name it is (an alias included) in any case,
  // else whose host name it is in another case, typed in full (the first in byte order); a name
  // ending in '.' also finds the name without it ("README." is README, as on DOS). Every
  // component but the last must exist (3 otherwise); a missing last one is made upper case, as
  // DOS makes names. 0, 3, 15, or 5 for a folder that cannot be searched.
  int resolve(std::string_view dos_path, ResolvedPath& out) const;

  // The DOS form ("C:\WORK\A.TXT") of a host path, by the drive whose folder holds it (longest
  // match); "" when no drive holds it.
  std::string hostToDos(std::string_view host_path) const;

  // File services, each acting on exactly the name resolved.
  int makeDirectory(std::string_view dos_path);
  // 16 when current on any drive, 5 when not empty or a drive's own folder, 3 when no folder.
  int removeDirectory(std::string_view dos_path);
  int deleteFile(std::string_view dos_path);  // 2, 3, 5 (read-only or a folder)
  // Never replaces: 5 when `to` exists (a change of case only is allowed), 17 across drives,
  // 5 for a drive's own folder. Current directories inside a renamed folder follow it.
  int rename(std::string_view from, std::string_view to);
  int getAttributes(std::string_view dos_path, int& attributes) const;
  int setAttributes(std::string_view dos_path, int attributes);  // 5 where xattrs are unsupported

  // Opens a file for reading, or creates/truncates one for writing (in the case typed when new;
  // a .COM or .EXE file created gets the run permission). Returns the host fd in `fd`, with
  // close-on-exec set. The name NUL (in any folder, any case) is DOS's null device.
  int openRead(std::string_view dos_path, int& fd) const;
  int create(std::string_view dos_path, int& fd);
  // Opens a file for appending, creating it (in the case typed, like create()) when missing.
  int openAppend(std::string_view dos_path, int& fd);

  // Gives a host file the run permission when its DOS extension is .COM or .EXE (used by every
  // program that writes a file by other means than create()): on the real disk, and on this
  // personality's file system.
  static void markProgram(const std::string& host_path);
  void markCreatedProgram(const std::string& host_path) const;

  // The entries matching a pattern: a folder part (DOS path) and a last component with '*' and
  // '?', matched against DOS names; a last component without wildcards is the one entry that
  // resolve() finds for it. An empty pattern, one ending in '\' or ':', or a last component "."
  // or ".." means "*.*" there. Hidden and system entries are left out unless `include` has
  // kHidden / kSystem; "." and ".." are never listed. Sorted by DOS name (byte order). 0; 18 when
  // nothing matches; 3, 15, 5 as resolve.
  int list(std::string_view pattern, int include, std::vector<DirEntry>& out) const;
  // The same entries one at a time in the folder's own order, as DOS's FOR met them, without
  // holding them all; `visit` returns false to stop. 0 or the DOS error of the folder.
  int forEachEntry(std::string_view pattern, int include,
                   const std::function<bool(const DirEntry&)>& visit) const;

  // Total and free space of a drive (0 for the current drive). 0, or 15.
  int diskSpace(char letter, DiskSpace& out) const;

  // --- The DOS world's clock --------------------------------------------------------------------
  // TIME and DATE set this clock, never the host's (as root that would move the clock of the
  // whole machine): it is the host clock plus an offset, handed over with the current
  // directories so that every program of one run of the shell sees the same time. File times
  // stay the host's.
  timespec dosNow() const;
  // Makes the DOS clock read `dos_time` now; the host clock is not touched.
  void setDosNow(const timespec& dos_time);
  int64_t clockOffsetNanoseconds() const { return clock_offset_ns_; }
  void setClockOffsetNanoseconds(int64_t offset) { clock_offset_ns_ = offset; }

  // --- Across processes -------------------------------------------------------------------------
  // The variables of the hand-over: the whole state (drive map, every drive's directory, the
  // current drive, the DOS clock's offset, the interpreter level), and "fd:inode" of the hand-back
  // pipe. DriveMap::kVariable is set beside them so that a child reading only the map sees the same
  // drives.
  static constexpr const char* kStateVariable = "TALLYFORGE_STATE";
  static constexpr const char* kHandBackVariable = "TALLYFORGE_HANDBACK_FD";

  // Environment variables that hand the drive map, every drive's current directory and the
  // current drive to a child: merged into `env` (name -> value).
  void handOverEnvironment(std::map<std::string, std::string>& env) const;

  // For a child that was handed over: writes its final state to the parent (the pipe named in the
  // environment), if there is one. The interpreter calls this when it ends. Never blocks.
  void handBack() const;

  // The state as one text, and back (the form of the hand-back).
  std::string serializeState() const;
  // 0 when `state` was well formed and applied; 1 otherwise (nothing changed). The interpreter
  // level stays this program's own: a child's hand-back must not raise it.
  int restoreState(std::string_view state);

  // How many command interpreters stand above this program, across processes: handed to every
  // child with the state, so that a line that starts the interpreter from within itself is
  // stopped at a limit instead of filling the machine's process table. 0 outside any.
  int interpreterLevel() const { return interpreter_level_; }
  void setInterpreterLevel(int level) { interpreter_level_ = level; }

  // The parent side of the hand-back: makes a pipe, adds its number to `env`; after the child
  // has ended, collect() reads what the child wrote and applies it (nothing when it wrote nothing).
  // Only the write end is inherited by children (the read end is close-on-exec); the child
  // (System::fromEnvironment) marks its copy close-on-exec and drops the variable, so that
  // programs it starts in turn get a pipe of their own or none.
  class HandBackChannel {
   public:
    HandBackChannel();
    ~HandBackChannel();
    HandBackChannel(const HandBackChannel&) = delete;
    HandBackChannel& operator=(const HandBackChannel&) = delete;
    void addTo(std::map<std::string, std::string>& env) const;
    // Call in the parent once the child has started (closes the parent's copy of the write end).
    void childStarted();
    // Reads the child's state and applies it to `system`; true when there was one.
    bool collect(System& system);
    int writeFd() const { return write_fd_; }

   private:
    int read_fd_ = -1;
    int write_fd_ = -1;
  };

 private:
  explicit System(HostFs& fs);
  // Sets the current directory of a drive from its host form (below the drive's folder,
  // '/'-separated, "" for the root); keeps the DOS form beside it.
  void setDirectory(char letter, std::string host_relative);
  // The DOS form of a drive's current directory (its folders' DOS names), found when first needed.
  const std::string& dosDirectory(char letter) const;
  // The host folder of a drive's current directory.
  std::string currentHostDirectory(char letter) const;
  // True when a host folder is the folder of some drive (the same entry, however reached).
  bool isDriveRoot(const std::string& host_path) const;
  // After a folder was renamed, the current directories inside it follow.
  void followRename(const std::string& from, const std::string& to);
  // Takes the current drive and its directory from a host folder, by the drive whose folder
  // holds it (longest match); false when no drive holds it.
  bool followDirectory(const std::string& host_dir);
  // The start as the constructor describes it, from the host working directory `cwd`.
  void startFrom(const std::string& cwd);
  // chdir() to the current drive's current directory (its root when that is gone).
  int enterCurrentDirectory();
  int openForWriting(std::string_view dos_path, int flags, int& fd);
  // restoreState, and with `take_level` the interpreter level too (a hand-over, not a back).
  int restore(std::string_view state, bool take_level);

  DriveMap drives_;
  char current_drive_ = 'C';
  mutable std::array<std::string, 26> current_dirs_;  // per drive, DOS form without leading '\'
  mutable std::array<bool, 26> dirs_known_{};         // current_dirs_[i] is up to date
  std::array<std::string, 26> current_host_;  // per drive, host form below the drive's folder
  int hand_back_fd_ = -1;                     // the parent's pipe, when handed over
  int64_t clock_offset_ns_ = 0;               // DOS clock minus host clock
  int interpreter_level_ = 0;
  HostFs* fs_;
  // The DOS names of folders read so far (shared by copies of this personality).
  std::shared_ptr<FolderNamesCache> names_;
};

}  // namespace dos

// The freedesktop.org Trash (its Trash standard, version 1.0), where FORMAT puts a drive's old
// contents: every entry moved whole into files/, with an info/NAME.trashinfo record that file
// managers and `gio trash --restore` read, so nothing a user had is destroyed.
#pragma once

#include <ctime>
#include <string>

#include "data_home.h"

namespace format {

struct Trash {
  std::string files;     // .../Trash/files
  std::string info;      // .../Trash/info
  std::string top_dir;   // "" for the home trash (Path= absolute), else the file system's top
                         // folder that Path= is relative to ($topdir/.Trash-$uid)
  std::string location;  // the trash folder itself, links on its way resolved
};

// The trash for entries of host folder `folder`: the home trash (Trash in dataHome(), by
// default ~/.local/share/Trash) when it is on the same file system, else $topdir/.Trash-$uid
// of the folder's own file system, made when missing (a move never copies). Nothing new is made
// in the host's root folder. 0, or an errno with `why` saying to the user what is wrong.
int trashFor(const std::string& folder, const HomeSources& home, Trash& out, std::string& why);

// Moves one entry (a file, a folder with everything in it, a link) into the trash under a
// name not used there yet, after writing its record. 0, or the errno; on failure the entry is
// where it was and no record is left behind. The record is locked until the entry is in place.
int moveToTrash(const Trash& trash, const std::string& path, time_t deletion_time);

// Removes the records a FORMAT stopped by force left behind: a record with no entry of its name
// in files/, for an entry of host folder `drive` (its Path= lies there), held by no FORMAT still
// at work. Such a record leads nowhere (its entry never left the drive). How many went.
int removeStrandedRecords(const Trash& trash, const std::string& drive);

// The Path= value for `path`: percent-encoded, absolute or relative to `top_dir`; and back.
std::string trashInfoPath(const std::string& path, const std::string& top_dir);
std::string pathOfTrashInfo(const std::string& value, const std::string& top_dir);

}  // namespace format

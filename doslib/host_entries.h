// The DOS view of host entries, over a HostFs: which entry a typed name stands for, an entry's
// DOS name and its attributes (not part of the public interface).
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "doslib/host_fs.h"

namespace dos {
class FolderNamesCache;
}

namespace dos::host {

// stat(), or lstat() for a link that leads nowhere: to a missing name, through a file or round a
// loop (so that it can still be named, moved and deleted). 0 or the errno.
int statEntry(const HostFs& fs, const std::string& path, struct stat& st);

// Finds the entry of host folder `dir` that a typed DOS name (CP437) stands for: the host name
// it converts to when that exists; else the entry whose DOS name it is (dos_name.h), in any case;
// else the first (host byte order) whose host name, converted as typed text is, equals it in any
// case (a host name typed in full). The folder's names come from `cache`. Fills `host_name` and
// `is_dir`, and `dos_name` (the entry's DOS name) when asked for. 0; 2 when no entry matches; 3,
// 5 or another DOS error when the folder cannot be searched.
int findEntry(FolderNamesCache& cache, const std::string& dir, std::string_view typed,
              std::string& host_name, bool& is_dir, std::string* dos_name = nullptr);

// The DOS name of entry `host_name` of host folder `dir` (which may need the folder's other
// names: case twins and clashes); the name it has alone when the folder cannot be read or does
// not hold it.
std::string dosNameIn(FolderNamesCache& cache, const std::string& dir,
                      const std::string& host_name);

// DOS attribute bits of a host entry from its mode, name and user.DOSATTRIB.
int attributesOf(const HostFs& fs, const std::string& path, std::string_view host_name,
                 const struct stat& st);

// The hidden/system/archive bits kept in user.DOSATTRIB; -1 when the file has none (or they
// cannot be read).
int storedAttributes(const HostFs& fs, const std::string& path);

// The name of the extended attribute that keeps them.
inline constexpr const char* kAttributeName = "user.DOSATTRIB";

}  // namespace dos::host

// Host file-system helpers behind the DOS personality (not part of the public interface).
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace dos {
class FolderNamesCache;
}

namespace dos::host {

// `dir` + '/' + `name`, without doubling the slash of "/".
std::string join(const std::string& dir, std::string_view name);

// The pieces of a text between separators (any of `separators`); empty pieces are dropped.
std::vector<std::string_view> split(std::string_view text, std::string_view separators);

// The names of the entries of host folder `dir`, "." and ".." left out, in the folder's order.
// 0, or the DOS error of a folder that cannot be read.
int readNames(const std::string& dir, std::vector<std::string>& names);

// Finds the entry of host folder `dir` that a typed DOS name (CP437) stands for: the host name
// it converts to when that exists; else the entry whose DOS name it is (dos_name.h), in any case;
// else the first (host byte order) whose host name, converted as typed text is, equals it in any
// case (a host name typed in full). Fills `host_name` and `is_dir`, and `dos_name` (the entry's
// DOS name) when asked for. 0; 2 when no entry matches; 3, 5 or another DOS error when the
// folder cannot be searched.
// The folder's names come from `cache`.
int findEntry(FolderNamesCache& cache, const std::string& dir, std::string_view typed,
              std::string& host_name, bool& is_dir, std::string* dos_name = nullptr);

// The DOS name of entry `host_name` of host folder `dir` (which may need the folder's other
// names: case twins and clashes); the name it has alone when the folder cannot be read or does
// not hold it.
std::string dosNameIn(FolderNamesCache& cache, const std::string& dir,
                      const std::string& host_name);

// stat(), or lstat() for a link that leads nowhere: to a missing name, through a file or round a
// loop (so that it can still be named, moved and deleted).
bool statEntry(const std::string& path, struct stat& st);

// DOS attribute bits of a host entry from its mode, name and user.DOSATTRIB.
int attributesOf(const std::string& path, std::string_view host_name, const struct stat& st);

// The hidden/system/archive bits kept in user.DOSATTRIB; -1 when the file has none (or they
// cannot be read).
int storedAttributes(const std::string& path);

// True when a name has the DOS extension of a program, .COM or .EXE (any case).
bool isProgramName(std::string_view name);

// The host form of a path below a drive's folder: `host_path` without `root` and the slash after
// it; "" for the root itself.
std::string relativeTo(const std::string& root, const std::string& host_path);

// rename() that never replaces an existing entry: 0, or the errno (EEXIST when `to` exists).
// `in_one_step` false tries the fallback alone (for file systems without RENAME_NOREPLACE).
int renameNoReplace(const std::string& from, const std::string& to, bool in_one_step = true);

// The host working directory ("" when it cannot be found, e.g. removed under us).
std::string workingDirectory();

// True when `path` is `root` or lies below it (a whole-component prefix).
bool isWithin(const std::string& root, std::string_view path);

}  // namespace dos::host

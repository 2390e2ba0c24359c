// Host file-system helpers behind the DOS personality (not part of the public interface).
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace dos::host {

// `dir` + '/' + `name`, without doubling the slash of "/".
std::string join(const std::string& dir, std::string_view name);

// The pieces of a text between separators (any of `separators`); empty pieces are dropped.
std::vector<std::string_view> split(std::string_view text, std::string_view separators);

// Finds the entry of host folder `dir` that the DOS name (CP437) stands for: the host name it
// converts to when that exists, else the entry whose CP437 form equals it, else the first
// (host byte order) whose CP437 form equals it but for case. Fills `host_name` and `is_dir`.
// 0; 2 when no entry matches; 3, 5 or another DOS error when the folder cannot be searched.
int findEntry(const std::string& dir, std::string_view dos_name, std::string& host_name,
              bool& is_dir);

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

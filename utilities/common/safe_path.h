// Extraction that never writes outside its target folder.
#pragma once

#include <string>
#include <string_view>

namespace util {

// Turns an entry name from an archive ('\' or '/' separated) into a relative host path below
// the target folder. Refused, with `reason` filled in ("absolute path", "drive letter",
// "parent folder (..)", "empty name"): names that start with a separator, carry a drive letter,
// or have a ".." component. "." components and runs of separators are dropped.
bool safeEntryPath(std::string_view entry_name, std::string& relative, std::string& reason);

// A name from an archive made safe to print: control characters and bytes of broken UTF-8
// become '?', so no terminal escape ever reaches the screen.
std::string printableName(std::string_view name);

// Outcome of createBelow().
enum class CreateResult { kCreated, kExists, kRefused, kFailed };

// Creates (or, with `overwrite`, truncates) the file `relative` below `target_dir`, making the
// folders on the way. No link is followed or made: a folder or file on the way that is a
// symbolic link refuses the entry. On kCreated `fd` is open for writing; on kRefused/kFailed
// `error` says why; kExists when the file is there and `overwrite` is false.
CreateResult createBelow(const std::string& target_dir, const std::string& relative,
                         bool overwrite, int& fd, std::string& error);

// Makes the folder `relative` below `target_dir` (and those on the way), following no link.
bool makeFoldersBelow(const std::string& target_dir, const std::string& relative,
                      std::string& error);

}  // namespace util

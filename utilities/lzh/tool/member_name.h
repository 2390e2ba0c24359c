// How the names stored in an archive reach the host and the screen.
#pragma once

#include <string>

#include "utilities/lzh/format/header.h"

namespace lzh::tool {

// The member's path made safe for the terminal.
std::string shownPath(const lzh::Header& member);

// The last component of a '\'-separated path.
std::string lastComponent(const std::string& path);

// True when the member is a symbolic link or another special file of a Unix system.
bool isSpecialFile(const lzh::Header& member);

}  // namespace lzh::tool

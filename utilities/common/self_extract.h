// Self-extracting programs: a native stub with an archive joined after it.
#pragma once

#include <string>

namespace util {

// The host path of the running program (/proc/self/exe).
std::string runningProgramPath();

// The folder that holds the running program (so a utility finds its stub beside it).
std::string runningProgramFolder();

}  // namespace util

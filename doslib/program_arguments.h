// The one rule by which a DOS program takes the arguments the host gave it: each becomes DOS
// text (hostTextToDos: a character CP437 lacks becomes the block, never the wildcard '?'), and
// an argument that names an existing host file or folder by characters CP437 lacks becomes the
// DOS path of that entry (its aliases), so that a host name typed in full reaches its own file
// and never another whose characters CP437 lacks as well ("日本.ZIP" is not "中国.ZIP").
// Arguments COMMAND.COM hands its programs are DOS text already and pass unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "doslib/system.h"

namespace dos {

// One argument, the drives and working directory of `system` deciding what exists.
std::string dosArgument(const System& system, std::string_view host_argument);

// The same on the drives of the environment (TALLYFORGE_DRIVES), looked at only when an argument
// needs them.
std::string dosArgument(std::string_view host_argument);

// argv[1] to argv[argc - 1] as DOS text.
std::vector<std::string> dosArguments(int argc, char** argv);

}  // namespace dos

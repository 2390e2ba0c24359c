// Which drives FORMAT must never empty: a drive is a host folder, and emptying the host's root,
// the user's home or the folder of the DOS programs would wreck the machine or the DOS world.
#pragma once

#include <string>
#include <vector>

namespace format {

// The path with links resolved; the text itself when it cannot be (it is then compared as is).
std::string resolved(const std::string& path);

// Why the drive whose host folder is `drive_root` must not be formatted, as a message for the
// user; "" when it may be. `programs_folder` holds the DOS programs, `homes` are the user's home
// folders. Links on the way are resolved before the folders are compared, and
// a folder that holds the home or the programs counts as them.
std::string refusalFor(const std::string& drive_root, const std::string& programs_folder,
                       const std::vector<std::string>& homes);

// The user's home folders: $HOME and the password database's (either may be missing).
std::vector<std::string> userHomes();

}  // namespace format

#include "drive_safety.h"

#include <climits>
#include <cstdlib>

#include "data_home.h"
#include "doslib/host_fs.h"

namespace format {

std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

std::string refusalFor(const std::string& drive_root, const std::string& programs_folder,
                       const std::vector<std::string>& homes) {
  const std::string root = resolved(drive_root);
  if (root == "/") return "its folder is the host's root folder /";
  for (const std::string& home : homes) {
    if (!home.empty() && dos::host::isWithin(root, resolved(home))) {
      return "its folder " + root + " is or holds your home folder";
    }
  }
  if (!programs_folder.empty() && dos::host::isWithin(root, resolved(programs_folder))) {
    return "its folder " + root + " holds the DOS programs";
  }
  return "";
}

std::vector<std::string> userHomes() {
  const HomeSources sources = HomeSources::ofThisProcess();
  std::vector<std::string> homes;
  if (sources.home && !sources.home->empty()) homes.push_back(*sources.home);
  if (!sources.passwd_home.empty()) homes.push_back(sources.passwd_home);
  return homes;
}

}  // namespace format

#include "data_home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace format {

HomeSources HomeSources::ofThisProcess() {
  HomeSources sources;
  if (const char* data = std::getenv("XDG_DATA_HOME")) sources.xdg_data_home = data;
  if (const char* home = std::getenv("HOME")) sources.home = home;
  if (const struct passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
    sources.passwd_home = entry->pw_dir;
  }
  return sources;
}

std::string dataHome(const HomeSources& sources, std::string& why) {
  if (sources.xdg_data_home && !sources.xdg_data_home->empty() &&
      sources.xdg_data_home->front() == '/') {
    return *sources.xdg_data_home;
  }
  const bool home_set = sources.home && !sources.home->empty();
  const std::string home = home_set ? *sources.home : sources.passwd_home;
  if (home.empty()) {
    why = "HOME is not set and the password database names no home folder for a trash";
    return "";
  }
  if (home.front() != '/') {
    why = (home_set ? "HOME (" : "the home folder of the password database (") + home +
          ") is not an absolute folder, so there is no trash to keep the old contents in";
    return "";
  }
  if (home.find_first_not_of('/') == std::string::npos) {
    why = "the home folder is the host's root folder /, where no trash is made";
    return "";
  }
  return home + "/.local/share";
}

}  // namespace format

// Where the user's data folder is (the home trash lives in it), from the environment and the
// password database, as the XDG base directories rules say.
#pragma once

#include <optional>
#include <string>

namespace format {

struct HomeSources {
  std::optional<std::string> xdg_data_home;  // $XDG_DATA_HOME, when set
  std::optional<std::string> home;           // $HOME, when set
  std::string passwd_home;                   // the password database's home, "" when none

  static HomeSources ofThisProcess();
};

// $XDG_DATA_HOME when it is absolute (a relative one is ignored), else HOME/.local/share, HOME
// from the password database when unset or empty. "" when there is none, with `why` saying so
// to the user: a HOME that is not absolute is refused rather than taken from wherever FORMAT
// runs, and a home that is the host's root folder gets no folder made in it.
std::string dataHome(const HomeSources& sources, std::string& why);

}  // namespace format

// The user's config file, $XDG_CONFIG_HOME/tallyforge/tallyforge.conf (else
// ~/.config/tallyforge/tallyforge.conf): the drive map, sound, mouse and colour, one setting a
// line. Each setting stands for an environment variable, and a variable that is set wins, so the
// file is read into the variables it stands for before anything else starts.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tf::settings {

// The value of an environment variable, nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string&)>;

// The process's own environment.
std::optional<std::string> processEnvironment(const std::string& name);

struct ConfigFile {
  std::vector<std::pair<char, std::string>> drives;  // upper-case letter, absolute host folder
  std::optional<bool> sound;
  std::optional<bool> mouse;
  std::optional<bool> colour;
};

struct ConfigProblem {
  int line = 0;
  std::string message;
};

// The user's home folder: HOME when it is absolute, else the password database's; "" when neither
// gives one.
std::string homeFolder(const EnvironmentLookup& env);

// Where the config file is looked for; "" when there is no home folder and no absolute
// XDG_CONFIG_HOME.
std::string configPath(const EnvironmentLookup& env);

// Reads the text of a config file; `home` expands a leading "~". Every bad line is reported; the
// file counts only when no line is bad (nullopt otherwise), so a half-read map is never used.
std::optional<ConfigFile> parseConfig(std::string_view text, const std::string& home,
                                      std::vector<ConfigProblem>& problems);

// The environment variables the settings stand for, leaving out every one `env` already sets.
std::map<std::string, std::string> variablesFor(const ConfigFile& config,
                                                const EnvironmentLookup& env);

// Reads the config file at `path` into the variables it stands for. A missing file gives none;
// true. False with `error` filled (one line a problem, "path:line: message") when the file cannot
// be read or has a bad line.
bool loadConfigVariables(const std::string& path, const EnvironmentLookup& env,
                         std::map<std::string, std::string>& variables, std::string& error);

}  // namespace tf::settings

#include "settings/config_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "doslib/drive_map.h"

namespace tf::settings {
namespace {

std::string_view trimmed(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  size_t end = text.size();
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<bool> onOrOff(std::string_view value) {
  std::string word = lowered(value);
  if (word == "on" || word == "yes" || word == "true" || word == "1") return true;
  if (word == "off" || word == "no" || word == "false" || word == "0") return false;
  return std::nullopt;
}

// The host folder of a drive line, "~" expanded; "" with `problem` filled when it cannot be used.
std::string driveFolder(std::string_view value, const std::string& home, std::string& problem) {
  std::string folder(value);
  if (folder == "~" || folder.rfind("~/", 0) == 0) {
    if (home.empty()) {
      problem = "'~' needs a home folder, and there is none";
      return "";
    }
    folder = home + folder.substr(1);
  }
  if (folder.empty() || folder[0] != '/') {
    problem = "the folder must be an absolute path or start with ~/: '" + std::string(value) + "'";
    return "";
  }
  // The map travels to the DOS programs in the form "C=/a;D=/b", where ';' parts two drives.
  if (folder.find(';') != std::string::npos) {
    problem = "a folder whose name holds ';' cannot be mapped: '" + folder + "'";
    return "";
  }
  return folder;
}

}  // namespace

std::optional<std::string> processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string homeFolder(const EnvironmentLookup& env) {
  std::optional<std::string> home = env("HOME");
  if (home && !home->empty() && (*home)[0] == '/') return *home;
  if (const passwd* entry = getpwuid(getuid());
      entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
    return entry->pw_dir;
  }
  return "";
}

std::string configPath(const EnvironmentLookup& env) {
  // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
  std::optional<std::string> xdg = env("XDG_CONFIG_HOME");
  if (xdg && !xdg->empty() && (*xdg)[0] == '/') return *xdg + "/tallyforge/tallyforge.conf";
  std::string home = homeFolder(env);
  if (home.empty()) return "";
  if (home.back() == '/') home.pop_back();
  return home + "/.config/tallyforge/tallyforge.conf";
}

std::optional<ConfigFile> parseConfig(std::string_view text, const std::string& home,
                                      std::vector<ConfigProblem>& problems) {
  ConfigFile config;
  size_t problems_before = problems.size();
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trimmed(line);
    if (line.empty()) continue;
    auto bad = [&](std::string message) { problems.push_back({number, std::move(message)}); };
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      bad("expected 'name = value': '" + std::string(line) + "'");
      continue;
    }
    std::string key = lowered(trimmed(line.substr(0, equals)));
    if (key.size() == 2 && key[1] == ':') key.pop_back();  // "C: = ~/dos" as well as "C = ~/dos"
    std::string_view value = trimmed(line.substr(equals + 1));
    if (value.empty()) {
      bad("'" + key + "' has no value");
      continue;
    }
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
      char letter = static_cast<char>(key[0] - 'a' + 'A');
      bool again = false;
      for (const auto& drive : config.drives) again = again || drive.first == letter;
      if (again) {
        bad(std::string("drive ") + letter + ": is mapped twice");
        continue;
      }
      std::string problem;
      std::string folder = driveFolder(value, home, problem);
      if (folder.empty()) {
        bad(std::string("drive ") + letter + ": " + problem);
        continue;
      }
      config.drives.emplace_back(letter, folder);
      continue;
    }
    std::optional<bool>* flag = nullptr;
    if (key == "sound") flag = &config.sound;
    if (key == "mouse") flag = &config.mouse;
    if (key == "colour" || key == "color") flag = &config.colour;
    if (flag == nullptr) {
      bad("unknown setting '" + key + "' (a drive letter, sound, mouse or colour)");
      continue;
    }
    std::optional<bool> on = onOrOff(value);
    if (!on) {
      bad("'" + key + "' is on or off, not '" + std::string(value) + "'");
      continue;
    }
    *flag = on;
  }
  if (problems.size() != problems_before) return std::nullopt;
  return config;
}

std::map<std::string, std::string> variablesFor(const ConfigFile& config,
                                                const EnvironmentLookup& env) {
  std::map<std::string, std::string> variables;
  auto offer = [&](const std::string& name, const std::string& value) {
    if (!env(name)) variables[name] = value;
  };
  if (!config.drives.empty()) {
    dos::DriveMap map;
    for (const auto& [letter, folder] : config.drives) map.map(letter, folder);
    offer(dos::DriveMap::kVariable, map.toSpec());
  }
  if (config.sound) offer("TALLYFORGE_SOUND", *config.sound ? "on" : "off");
  if (config.mouse) offer("TALLYFORGE_MOUSE", *config.mouse ? "on" : "off");
  // NO_COLOR counts when it is set and not empty; colour on is the default and needs nothing.
  if (config.colour && !*config.colour) {
    std::optional<std::string> no_color = env("NO_COLOR");
    if (!no_color) variables["NO_COLOR"] = "1";
  }
  return variables;
}

bool loadConfigVariables(const std::string& path, const EnvironmentLookup& env,
                         std::map<std::string, std::string>& variables, std::string& error) {
  variables.clear();
  if (path.empty()) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errno == ENOENT || errno == ENOTDIR) return true;
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  std::vector<ConfigProblem> problems;
  std::optional<ConfigFile> config = parseConfig(text.str(), homeFolder(env), problems);
  if (!config) {
    for (const ConfigProblem& problem : problems) {
      if (!error.empty()) error += '\n';
      error += path + ":" + std::to_string(problem.line) + ": " + problem.message;
    }
    return false;
  }
  variables = variablesFor(*config, env);
  return true;
}

}  // namespace tf::settings

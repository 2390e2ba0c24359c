#include "doslib/program_environment.h"

namespace dos {

std::string environmentValue(char** environ_list, std::string_view name) {
  for (char** p = environ_list; p && *p; ++p) {
    std::string_view e(*p);
    if (e.size() > name.size() && e.substr(0, name.size()) == name && e[name.size()] == '=')
      return std::string(e.substr(name.size() + 1));
  }
  return {};
}

bool isHandOverVariable(std::string_view name) {
  if (name.substr(0, 11) != "TALLYFORGE_") return false;
  return name != "TALLYFORGE_DRIVES" && name != "TALLYFORGE_SOUND";
}

std::vector<std::string> splitCommandTail(std::string_view tail) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false;
  bool have = false;
  for (char c : tail) {
    if (c == '"') {
      quoted = !quoted;
      have = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (have) args.push_back(std::move(current));
      current.clear();
      have = false;
    } else {
      current += c;
      have = true;
    }
  }
  if (have) args.push_back(std::move(current));
  return args;
}

}  // namespace dos

#include "command_line.h"

#include <cctype>
#include <cstring>

namespace lzh::tool {
namespace {

bool isSwitch(const std::string& arg) {
  return arg.size() >= 2 && (arg[0] == '/' || arg[0] == '-');
}

// One group such as "/xr" or "-x-o" or "/h2".
bool applySwitches(const std::string& group, Invocation& inv, std::string& error) {
  for (size_t i = 1; i < group.size(); ++i) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(group[i])));
    switch (c) {
      case '/':
      case '-':
        break;
      case 'x':
        inv.extended = true;
        break;
      case 'r':
        inv.recurse = true;
        break;
      case 'o':
        inv.overwrite = true;
        break;
      case 'm':
        inv.quiet = true;
        break;
      case 'h':
        if (i + 1 < group.size() && (group[i + 1] == '1' || group[i + 1] == '2')) {
          inv.header_level = group[++i] - '0';
          break;
        }
        error = "Header level must be /h1 or /h2";
        return false;
      default:
        error = std::string("Invalid switch: /") + group[i];
        return false;
    }
  }
  return true;
}

}  // namespace

bool isHomeFolder(const std::string& arg) {
  if (arg.empty()) return false;
  char last = arg.back();
  if (last == '\\' || last == '/') return true;
  return arg.size() == 2 && arg[1] == ':' && std::isalpha(static_cast<unsigned char>(arg[0]));
}

bool parseCommandLine(const std::vector<std::string>& args, Invocation& inv, std::string& error) {
  inv = Invocation{};
  // No arguments, or DOS's /? alone, asks for the instructions.
  if (args.empty() || (args.size() == 1 && (args[0] == "/?" || args[0] == "-?"))) return true;
  const std::string& cmd = args[0];
  char c =
      cmd.size() == 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(cmd[0]))) : 0;
  if (c == 0 || std::strchr("aufmdexlvtps", c) == nullptr) {
    error = "Unknown command: " + cmd;
    return false;
  }
  inv.command = c;
  std::vector<std::string> positional;
  for (size_t i = 1; i < args.size(); ++i) {
    if (isSwitch(args[i])) {
      if (!applySwitches(args[i], inv, error)) return false;
    } else if (!args[i].empty()) {
      positional.push_back(args[i]);
    }
  }
  if (positional.empty()) {
    error = "No archive name given";
    return false;
  }
  inv.archive = positional[0];
  size_t next = 1;
  if (next < positional.size() && isHomeFolder(positional[next])) inv.home = positional[next++];
  inv.files.assign(positional.begin() + static_cast<long>(next), positional.end());
  return true;
}

}  // namespace lzh::tool

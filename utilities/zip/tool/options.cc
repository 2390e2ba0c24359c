#include "options.h"

#include <cctype>

namespace zipkit::tool {

CommandLine parseCommandLine(const std::vector<std::string>& args, std::string_view allowed,
                             std::string_view with_level, bool slash_switches,
                             std::string_view with_text) {
  CommandLine line;
  for (const std::string& arg : args) {
    bool is_switch = arg.size() >= 2 && (arg[0] == '-' || (slash_switches && arg[0] == '/'));
    if (!is_switch) {
      if (!arg.empty()) line.operands.push_back(arg);
      continue;
    }
    for (size_t i = 1; i < arg.size(); ++i) {
      char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[i])));
      if (letter == '?') letter = 'h';  // DOS's own way to ask for help
      if (allowed.find(letter) == std::string_view::npos) {
        if (line.unknown.empty()) line.unknown = arg;
        break;
      }
      line.letters += letter;
      if (with_text.find(letter) != std::string_view::npos) {
        line.text = arg.substr(i + 1);
        break;
      }
      if (with_level.find(letter) != std::string_view::npos && i + 1 < arg.size()) {
        line.level = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[++i])));
      }
    }
  }
  return line;
}

}  // namespace zipkit::tool

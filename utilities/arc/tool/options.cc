#include "options.h"

#include <algorithm>
#include <cctype>

#include "doslib/program_arguments.h"

namespace arc::tool {
namespace {

bool isOption(std::string_view arg) {
  if (arg.size() < 2) return false;
  if (arg[0] == '-') return true;
  if (arg[0] != '/') return false;
  return std::all_of(arg.begin() + 1, arg.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv, std::string_view allowed) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!isOption(arg)) {
      line.arguments.push_back(dos::dosArgument(arg));
      continue;
    }
    for (char c : arg.substr(1)) {
      const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (allowed.find(letter) == std::string_view::npos) {
        if (line.unknown.empty()) line.unknown = std::string(arg);
      } else {
        line.letters += letter;
      }
    }
  }
  return line;
}

}  // namespace arc::tool

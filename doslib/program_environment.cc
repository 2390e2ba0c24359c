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
  return name != "TALLYFORGE_DRIVES" && name != "TALLYFORGE_SOUND" && name != "TALLYFORGE_MOUSE";
}

std::vector<TailWord> commandTailWords(std::string_view tail) {
  std::vector<TailWord> words;
  TailWord current;
  bool quoted = false;
  bool have = false;
  for (char c : tail) {
    if (c == '"') {
      if (!have) current.quoted = true;
      quoted = !quoted;
      have = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (have) words.push_back(std::move(current));
      current = TailWord{};
      have = false;
    } else {
      current.text += c;
      have = true;
    }
  }
  if (have) words.push_back(std::move(current));
  return words;
}

std::vector<std::string> splitCommandTail(std::string_view tail) {
  std::vector<std::string> args;
  for (TailWord& word : commandTailWords(tail)) args.push_back(std::move(word.text));
  return args;
}

std::optional<std::vector<TailWord>> handedTailWords(char** environ_list,
                                                     const std::vector<std::string>& args) {
  bool present = false;
  for (char** p = environ_list; p && *p && !present; ++p) {
    std::string_view e(*p);
    present = e.substr(0, e.find('=')) == kCommandTailVariable;
  }
  if (!present) return std::nullopt;
  std::vector<TailWord> words =
      commandTailWords(environmentValue(environ_list, kCommandTailVariable));
  if (words.size() != args.size()) return std::nullopt;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i].text != args[i]) return std::nullopt;
  }
  return words;
}

}  // namespace dos

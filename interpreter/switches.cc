#include "switches.h"

#include <cctype>

#include "parser.h"

namespace cmd {

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool endsSwitch(char c) { return isDelimiter(c) || c == '/' || c == '+' || c == '"'; }

// How a switch spelt at `i` ('/' there) reads for a command that takes `takes`: its length, 0
// when the '/' belongs to a path.
size_t switchLength(std::string_view s, size_t i, std::string_view takes, Switch& sw) {
  size_t k = i + 1;
  sw.off = k < s.size() && s[k] == '-';
  if (sw.off) ++k;
  if (k >= s.size() || !isAlnum(s[k])) return 0;
  sw.letter = upper(s[k]);
  size_t at = takes.find(sw.letter);
  bool with_value = at != std::string_view::npos && at + 1 < takes.size() && takes[at + 1] == ':';
  ++k;
  if (with_value) {
    if (k < s.size() && s[k] == ':') ++k;
    size_t from = k;
    while (k < s.size() && !endsSwitch(s[k])) ++k;
    sw.value = std::string(s.substr(from, k - from));
    for (char& c : sw.value) c = upper(c);
  } else if (k < s.size() && s[k] == ':') {
    // "/Z:3": a switch with a value, of a letter that takes none.
    while (k < s.size() && !endsSwitch(s[k])) ++k;
  } else if (k < s.size() && !endsSwitch(s[k])) {
    return 0;  // "/tmp": a path
  }
  sw.as_typed = std::string(s.substr(i, k - i));
  for (char& c : sw.as_typed) c = upper(c);
  return k - i;
}

}  // namespace

const Switch* Arguments::find(char letter) const {
  const Switch* found = nullptr;
  for (const Switch& s : switches) {
    if (s.letter == letter) found = &s;
  }
  return found;
}

bool splitArguments(std::string_view tail, std::string_view takes, Arguments& out,
                    std::string& bad) {
  out = Arguments{};
  bad.clear();
  std::string current;
  bool quoted = false;
  bool have = false;  // a word is open (even an empty "" one)
  auto flush = [&] {
    if (have) out.words.push_back(std::move(current));
    current.clear();
    have = false;
  };
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = tail[i];
    if (c == '"') {
      quoted = !quoted;
      have = true;
      continue;
    }
    Switch sw;
    size_t length = 0;
    // "A.TXT/B" ends the name at the switch; "/tmp/x" and "C:/WORK/X" are paths throughout.
    if (!quoted && c == '/' && current.find('/') == std::string::npos)
      length = switchLength(tail, i, takes, sw);
    if (length > 0) {
      flush();
      if (takes.find(sw.letter) == std::string_view::npos && bad.empty()) bad = sw.as_typed;
      out.switches.push_back(std::move(sw));
      i += length - 1;
    } else if (!quoted && isDelimiter(c)) {
      flush();
    } else if (!quoted && c == '+') {
      flush();
      out.words.emplace_back("+");
    } else {
      current += c;
      have = true;
    }
  }
  flush();
  return bad.empty();
}

}  // namespace cmd

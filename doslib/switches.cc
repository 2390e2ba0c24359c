#include "doslib/switches.h"

#include <algorithm>
#include <cctype>

namespace dos {
namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool isLetter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '?' || c == '+';
}

// What the rules say of a letter: not taken, taken, taken with a value.
enum class Take { kNo, kYes, kWithValue };

Take take(const SwitchRules& rules, char letter) {
  const size_t at = rules.takes.find(letter);
  if (at == std::string_view::npos) return rules.any_letter ? Take::kYes : Take::kNo;
  return at + 1 < rules.takes.size() && rules.takes[at + 1] == ':' ? Take::kWithValue : Take::kYes;
}

enum class Read { kSwitches, kPath, kBad };

// Reads the switches of `text` from `from` (a '/') to its end into `found`: kPath when the '/'
// starts none of the program's, kBad (with `bad` as typed) when one of them is not the program's.
Read readSwitches(std::string_view text, size_t from, const SwitchRules& rules,
                  std::vector<Switch>& found, std::string& bad) {
  size_t i = from;
  while (i < text.size()) {
    if (text[i] != '/') return Read::kPath;
    size_t k = i + 1;
    Switch sw;
    sw.off = k < text.size() && text[k] == '-';
    if (sw.off) ++k;
    if (k >= text.size() || !isLetter(text[k])) return Read::kPath;
    const size_t end = std::min(text.find('/', k), text.size());
    sw.letter = upper(text[k]);
    const Take how = take(rules, sw.letter);
    if (how == Take::kWithValue) {
      size_t value_from = k + 1;
      if (value_from < end && text[value_from] == ':') ++value_from;
      sw.value = std::string(text.substr(value_from, end - value_from));
      for (char& c : sw.value) c = upper(c);
    } else if (end > k + 1) {
      // More after the letter: a group of switches ("/VC") where the program takes them so,
      // else a word that only starts like a switch ("/DEEP").
      const bool group = rules.grouped && how == Take::kYes &&
                         std::all_of(text.begin() + static_cast<long>(k),
                                     text.begin() + static_cast<long>(end), isLetter);
      if (!group) return Read::kPath;
      for (size_t g = k; g < end; ++g) {
        if (take(rules, upper(text[g])) != Take::kYes) {
          bad = std::string(text.substr(i, end - i));
          return Read::kBad;
        }
        Switch one;
        one.letter = upper(text[g]);
        one.as_typed = std::string("/") + one.letter;
        found.push_back(one);
      }
      i = end;
      continue;
    } else if (how == Take::kNo) {
      bad = std::string(text.substr(i, end - i));
      return Read::kBad;
    }
    sw.as_typed = std::string(text.substr(i, end - i));
    for (char& c : sw.as_typed) c = upper(c);
    found.push_back(sw);
    i = end;
  }
  return Read::kSwitches;
}

}  // namespace

const Switch* SwitchedArguments::find(char letter) const {
  const Switch* found = nullptr;
  for (const Switch& s : switches) {
    if (s.letter == letter) found = &s;
  }
  return found;
}

bool SwitchedArguments::has(char letter) const {
  const Switch* s = find(letter);
  return s != nullptr && !s->off;
}

bool splitSwitches(const std::vector<std::string>& args, const SwitchRules& rules,
                   SwitchedArguments& out, std::string& bad) {
  out = SwitchedArguments{};
  bad.clear();
  for (size_t position = 0; position < args.size(); ++position) {
    const std::string& arg = args[position];
    const bool switches_end = rules.words_end_switches && !out.words.empty();
    const size_t slash = switches_end ? std::string::npos : arg.find('/');
    std::vector<Switch> found;
    const Read read =
        slash == std::string::npos ? Read::kPath : readSwitches(arg, slash, rules, found, bad);
    if (read == Read::kBad) return false;
    const bool split = read == Read::kSwitches;
    const std::string word = split ? arg.substr(0, slash) : arg;
    if (!word.empty() || !split) {
      out.words.push_back(word);
      out.word_positions.push_back(position);
    }
    out.switches.insert(out.switches.end(), found.begin(), found.end());
  }
  return true;
}

}  // namespace dos

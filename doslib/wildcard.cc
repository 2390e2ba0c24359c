// DOS wildcard matching and small name helpers.
#include "doslib/wildcard.h"

#include <array>
#include <cstdint>
#include <utility>

namespace dos {
namespace {

// Upper case for matching: ASCII letters, and the accented CP437 letters that have an upper-case
// partner in the code page (so "CAFé" and "CAFÉ" name the same file, as DOS's country table
// would have it). A table, as names are compared by the thousand in big folders.
constexpr std::pair<uint8_t, uint8_t> kAccentedPairs[] = {
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x87, 0x80},  // ç Ç
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
};

constexpr std::array<uint8_t, 256> kFold = [] {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b);
  for (int b = 'a'; b <= 'z'; ++b) table[b] = static_cast<uint8_t>(b - 'a' + 'A');
  for (const auto& [lower, upper] : kAccentedPairs) table[lower] = upper;
  return table;
}();

uint8_t foldCase(uint8_t b) { return kFold[b]; }

bool sameLetter(char a, char b) {
  return foldCase(static_cast<uint8_t>(a)) == foldCase(static_cast<uint8_t>(b));
}

bool onlyQuestionMarks(std::string_view text) {
  for (char ch : text) {
    if (ch != '?') return false;
  }
  return true;
}

// '*' any run of characters, '?' exactly one, except that trailing '?'s may also match nothing
// (DOS pads names with blanks, so "FILE????" matches "FILE").
bool globMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t star_p = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star_p = p++;
      star_n = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star_p != std::string_view::npos) {
      p = star_p + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return onlyQuestionMarks(pattern.substr(p));
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*") return true;
  const size_t pattern_dot = pattern.rfind('.');
  if (pattern_dot == std::string_view::npos) return globMatch(pattern, name);
  // With a dot, the name part and the extension (after the last dot) match separately.
  const size_t name_dot = name.rfind('.');
  const std::string_view name_base = name.substr(0, name_dot);
  const std::string_view name_ext =
      name_dot == std::string_view::npos ? std::string_view() : name.substr(name_dot + 1);
  return globMatch(pattern.substr(0, pattern_dot), name_base) &&
         globMatch(pattern.substr(pattern_dot + 1), name_ext);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!sameLetter(a[i], b[i])) return false;
  }
  return true;
}

bool hasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

std::string_view baseName(std::string_view dos_path) {
  size_t start = 0;
  if (dos_path.size() >= 2 && dos_path[1] == ':') start = 2;
  const size_t slash = dos_path.find_last_of("\\/");
  if (slash != std::string_view::npos && slash + 1 > start) start = slash + 1;
  return dos_path.substr(start);
}

std::string withDefaultExtension(std::string_view name, std::string_view extension) {
  std::string out(name);
  const std::string_view base = baseName(name);
  if (!base.empty() && base.find('.') == std::string_view::npos) out += extension;
  return out;
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

std::string foldedName(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(foldCase(static_cast<uint8_t>(ch)));
  return out;
}

bool isDeviceName(std::string_view name) {
  static constexpr std::string_view kDevices[] = {"NUL",  "CON",  "PRN",  "AUX",  "COM1", "COM2",
                                                  "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
  const std::string stem = upperCase(name.substr(0, name.find('.')));
  for (std::string_view device : kDevices) {
    if (stem == device) return true;
  }
  return false;
}

}  // namespace dos

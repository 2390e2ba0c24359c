// SORT.EXE: DOS's filter. Sorts the lines of its input (standard input, or one file) and writes
// them to standard output. /R sorts in reverse order, /+n compares from column n on. As DOS did,
// upper and lower case sort together and lines that compare equal keep their order.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "dos_text.h"
#include "doslib/cp437.h"
#include "doslib/dos_messages.h"
#include "doslib/program_arguments.h"
#include "doslib/switches.h"
#include "doslib/system.h"

namespace {

// The lines are sorted as indices into the one buffer that holds the text. A line's key is its
// CP437 columns from the sort column on, compared by sortWeight; for a line of bytes below 0x7f
// those columns are its own bytes, so only other lines keep a key of their own. The weights of
// the first 16 bytes travel with the index: most comparisons never touch the text.
constexpr size_t kPrefix = 16;
constexpr uint32_t kOwnKey = 0x80000000u;  // in Entry::length: the key is in Keys::own

struct Entry {
  uint64_t high, low;  // weights of the key's first 16 bytes, the first one highest
  uint32_t line;
  uint32_t length;  // the key's length (at most kOwnKey - 1), with kOwnKey
};

struct Keys {
  std::string_view text;
  std::vector<uint64_t> starts;     // where each line begins in text, then the text's end
  std::vector<uint32_t> own_lines;  // the lines that are not plain ASCII, in order
  std::vector<std::string> own;     // and their keys
  size_t column = 0;                // the sort column, counted from 0
  std::array<unsigned char, 256> weight{};

  std::string_view lineAt(uint32_t i) const {
    std::string_view line = text.substr(starts[i], starts[i + 1] - starts[i]);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }
  std::string_view keyOf(const Entry& e) const {
    if (e.length & kOwnKey) {
      auto at = std::lower_bound(own_lines.begin(), own_lines.end(), e.line);
      return own[static_cast<size_t>(at - own_lines.begin())];
    }
    std::string_view line = lineAt(e.line);
    return column < line.size() ? line.substr(column) : std::string_view();
  }
  Entry entryOf(uint32_t line, std::string_view key, bool own_key) const {
    Entry e{0, 0, line, static_cast<uint32_t>(std::min<size_t>(key.size(), kOwnKey - 1))};
    if (own_key) e.length |= kOwnKey;
    for (size_t i = 0; i < kPrefix; ++i) {
      uint64_t w = i < key.size() ? weight[static_cast<unsigned char>(key[i])] : 0;
      uint64_t& half = i < 8 ? e.high : e.low;
      half = half << 8 | w;
    }
    return e;
  }
  // Below 0 when a's key comes before b's, 0 when they are equal, above 0 after.
  int compare(const Entry& a, const Entry& b) const {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    size_t la = a.length & ~kOwnKey, lb = b.length & ~kOwnKey;
    if (la <= kPrefix || lb <= kPrefix) return la == lb ? 0 : la < lb ? -1 : 1;
    std::string_view x = keyOf(a), y = keyOf(b);
    size_t n = std::min(x.size(), y.size());
    size_t i = kPrefix;
    while (i < n) {
      // Equal bytes weigh the same: skip them a word at a time (lines repeat long runs).
      if (i + 8 <= n && std::memcmp(x.data() + i, y.data() + i, 8) == 0) {
        i += 8;
        continue;
      }
      int wx = weight[static_cast<unsigned char>(x[i])];
      int wy = weight[static_cast<unsigned char>(y[i])];
      if (wx != wy) return wx - wy;
      ++i;
    }
    return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
  }
};

bool belowDel(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x7f; });
}

bool parseColumn(const std::string& digits, size_t& column) {
  if (digits.empty() || digits.size() > 5 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  column = static_cast<size_t>(std::stoul(digits));
  return column >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool reverse = false;
  size_t column = 1;
  std::string file;
  dos::SwitchedArguments split;
  std::string bad;
  const bool known = dos::splitSwitches(std::vector<std::string>(argv + 1, argv + argc),
                                        dos::SwitchRules{"R+:"}, split, bad);
  const dos::Switch* from = split.find('+');
  if (known && from && !parseColumn(from->value, column)) bad = from->as_typed;
  if (!known || !bad.empty()) {
    filters::complain("SORT", std::string(dos::msg::kInvalidParameter) + " " + bad);
    return 1;
  }
  reverse = split.has('R');
  if (split.words.size() > 1) {
    filters::complain("SORT", dos::msg::kTooManyParameters);
    return 1;
  }
  if (!split.words.empty()) file = split.words.front();
  std::FILE* in = stdin;
  if (!file.empty()) {
    dos::System system = filters::dosSystem();
    int fd = -1;
    if (system.openRead(dos::dosArgument(system, file), fd) != 0 || !(in = ::fdopen(fd, "rb"))) {
      std::fprintf(stderr, "%s%s\r\n", dos::msg::kFileNotFoundNamed, file.c_str());
      return 1;
    }
  }
  if (!::isatty(STDOUT_FILENO)) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  filters::DosTextReader reader(in);
  Keys keys;
  std::vector<Entry> entries;
  keys.column = column - 1;
  for (int b = 0; b < 256; ++b) keys.weight[b] = filters::sortWeight(static_cast<char>(b));
  try {
    keys.text = reader.readAll();
    size_t lines = static_cast<size_t>(std::count(keys.text.begin(), keys.text.end(), '\n')) + 1;
    keys.starts.reserve(lines + 1);
    entries.reserve(lines);
    std::string scratch;
    for (std::string_view rest = keys.text; !rest.empty();) {
      if (keys.starts.size() >= UINT32_MAX) throw std::bad_alloc();
      keys.starts.push_back(keys.text.size() - rest.size());
      std::string_view line = filters::takeLine(rest);
      auto number = static_cast<uint32_t>(keys.starts.size() - 1);
      std::string_view key = keys.column < line.size() ? line.substr(keys.column) : "";
      bool own_key = !belowDel(line);
      if (own_key) {  // the key from its CP437 columns, as the text is shown
        std::string columns = filters::columnsOf(reader.hostText(line, scratch));
        keys.own_lines.push_back(number);
        keys.own.push_back(keys.column < columns.size() ? columns.substr(keys.column) : "");
        key = keys.own.back();
      }
      Entry e = keys.entryOf(number, key, own_key);
      entries.push_back(e);
    }
    keys.starts.push_back(keys.text.size());
  } catch (const std::bad_alloc&) {
    filters::complain("SORT", dos::msg::kInsufficientMemory);
    return 1;
  }
  // Equal keys keep the order of their lines, in either direction.
  int direction = reverse ? -1 : 1;
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    int order = keys.compare(a, b) * direction;
    return order < 0 || (order == 0 && a.line < b.line);
  });
  std::string scratch;
  for (const Entry& e : entries)
    filters::writeLine(stdout, reader.hostText(keys.lineAt(e.line), scratch));
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return 1;
  return 0;
}

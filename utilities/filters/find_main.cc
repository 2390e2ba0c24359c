// FIND.EXE: DOS's filter. FIND [/V] [/C] [/N] [/I] "text" [file ...] writes the lines that hold
// the text (/V: that do not), with their line numbers (/N) or only their count (/C), of each
// file or of standard input; /I ignores case. Exit code 0 when a line was found, 1 when none
// was, 2 on an error.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dos_text.h"
#include "doslib/cp437.h"
#include "doslib/dos_messages.h"
#include "doslib/program_arguments.h"
#include "doslib/program_environment.h"
#include "doslib/switches.h"
#include "doslib/system.h"
#include "doslib/wildcard.h"

namespace {

struct Options {
  bool invert = false, count = false, numbers = false, ignore_case = false;
  std::string text;
  bool have_text = false;
  std::vector<std::string> files;
};

std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = filters::foldCase(c);
  return out;
}

void writeFound(std::string_view line, long number, const Options& o) {
  if (o.numbers) {
    std::string shown = "[" + std::to_string(number) + "]";
    shown += line;
    filters::writeLine(stdout, shown);
  } else {
    filters::writeLine(stdout, line);
  }
}

// Line by line, for any text to find: what the fast search below must give.
long searchLines(filters::DosTextReader& reader, const Options& o) {
  std::string needle = o.ignore_case ? folded(o.text) : o.text;
  std::string line;
  long number = 0, matched = 0;
  while (reader.next(line)) {
    ++number;
    bool has = (o.ignore_case ? folded(line) : line).find(needle) != std::string::npos;
    if (has == o.invert) continue;
    ++matched;
    if (!o.count) writeFound(line, number, o);
  }
  return matched;
}

// Plain ASCII text without line ends is found in the DOS bytes themselves: converting CP437 to
// UTF-8 and folding case change no ASCII byte and make no other byte ASCII. So each block of
// lines is searched at once and only the lines around a hit (with /V, between hits) are cut out.
bool searchableInBlocks(const std::string& text) {
  return !text.empty() && filters::isAscii(text) &&
         text.find_first_of("\r\n\x1a") == std::string::npos;
}

struct BlockSearch {
  const Options& o;
  filters::DosTextReader& reader;
  std::string needle, folded_block, scratch;
  long number = 0, matched = 0;

  // The lines of `lines`, none holding the text.
  void passOver(std::string_view lines) {
    if (!o.invert) {
      number += static_cast<long>(std::count(lines.begin(), lines.end(), '\n'));
      if (!lines.empty() && lines.back() != '\n') ++number;  // the text's last line
      return;
    }
    while (!lines.empty()) {
      std::string_view line = filters::takeLine(lines);
      ++number, ++matched;
      if (!o.count) writeFound(reader.hostText(line, scratch), number, o);
    }
  }

  void search(std::string_view lines) {
    std::string_view haystack = lines;
    if (o.ignore_case) {
      folded_block.resize(lines.size());
      static const auto fold = [] {
        std::array<char, 256> table{};
        for (int b = 0; b < 256; ++b) table[b] = filters::foldCase(static_cast<char>(b));
        return table;
      }();
      for (size_t i = 0; i < lines.size(); ++i)
        folded_block[i] = fold[static_cast<unsigned char>(lines[i])];
      haystack = folded_block;
    }
    size_t at = 0;
    while (at < lines.size()) {
      const void* hit =
          ::memmem(haystack.data() + at, haystack.size() - at, needle.data(), needle.size());
      size_t hit_at = hit ? static_cast<const char*>(hit) - haystack.data() : lines.size();
      size_t line_start = hit ? haystack.rfind('\n', hit_at) : std::string_view::npos;
      line_start = line_start == std::string_view::npos || line_start < at ? at : line_start + 1;
      if (!hit) line_start = lines.size();
      passOver(lines.substr(at, line_start - at));
      if (!hit) break;
      std::string_view rest = lines.substr(line_start);
      std::string_view line = filters::takeLine(rest);
      at = lines.size() - rest.size();
      ++number;
      if (o.invert) continue;
      ++matched;
      if (!o.count) writeFound(reader.hostText(line, scratch), number, o);
    }
  }
};

// Writes the matching lines of one input; returns how many matched.
long searchText(std::FILE* in, const Options& o) {
  filters::DosTextReader reader(in);
  if (!searchableInBlocks(o.text)) return searchLines(reader, o);
  BlockSearch block{o, reader, o.ignore_case ? folded(o.text) : o.text, {}, {}};
  for (std::string_view lines = reader.nextLines(); !lines.empty(); lines = reader.nextLines())
    block.search(lines);
  return block.matched;
}

}  // namespace

extern char** environ;

int main(int argc, char** argv) {
  Options o;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Started by COMMAND.COM, FIND sees its tail as typed: its text must be in double quotes, as
  // DOS's FIND wanted it (FIND alpha A.TXT is refused, not a search for "alpha" in A.TXT).
  const auto words = dos::handedTailWords(environ, args);
  // The switches before the text, "/V/C" and "/VC" as DOS allowed; every argument after the text
  // is a file.
  dos::SwitchRules rules{"VCNI"};
  rules.grouped = true;
  rules.words_end_switches = true;
  dos::SwitchedArguments split;
  std::string bad;
  if (!dos::splitSwitches(args, rules, split, bad)) {
    filters::complain("FIND", dos::msg::kInvalidSwitch);
    return 2;
  }
  o.invert = split.has('V');
  o.count = split.has('C');
  o.numbers = split.has('N');
  o.ignore_case = split.has('I');
  if (!split.words.empty()) {
    if (words && !(*words)[split.word_positions.front()].quoted) {
      filters::complain("FIND", "Parameter format not correct");
      return 2;
    }
    o.text = split.words.front();
    o.have_text = true;
    o.files.assign(split.words.begin() + 1, split.words.end());
  }
  if (!o.have_text) {
    filters::complain("FIND", dos::msg::kRequiredParameterMissing);
    return 2;
  }
  // Found lines go out in large writes, except to a terminal, where each shows as it is found.
  if (!::isatty(STDOUT_FILENO)) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  long matched = 0;
  if (o.files.empty()) {
    matched = searchText(stdin, o);
    if (o.count) std::printf("%ld\r\n", matched);
    std::fflush(stdout);
    return matched > 0 ? 0 : 1;
  }
  dos::System system = filters::dosSystem();
  bool error = false;
  for (const std::string& name : o.files) {
    std::string dos_name = dos::dosArgument(system, name);
    std::string shown = dos::cp437ToUtf8(dos::upperCase(dos_name));
    int fd = -1;
    std::FILE* in = nullptr;
    if (dos::hasWildcards(dos_name) || system.openRead(dos_name, fd) != 0 ||
        !(in = ::fdopen(fd, "rb"))) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s%s\r\n", dos::msg::kFileNotFoundNamed, shown.c_str());
      error = true;
      continue;
    }
    if (o.count) {
      long here = searchText(in, o);
      std::printf("\r\n---------- %s: %ld\r\n", shown.c_str(), here);
      matched += here;
    } else {
      std::printf("\r\n---------- %s\r\n", shown.c_str());
      matched += searchText(in, o);
    }
    std::fclose(in);
  }
  std::fflush(stdout);
  if (error && matched == 0) return 2;
  return matched > 0 ? 0 : 1;
}

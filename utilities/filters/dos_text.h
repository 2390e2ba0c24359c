// DOS text for the filters (MORE, FIND, SORT): lines that end in CR LF (or LF), the text ending
// at ^Z, in CP437 or, from a host editor or COMMAND.COM's pipes, UTF-8.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "doslib/system.h"

namespace filters {

// Whether the text is UTF-8 already or CP437 to convert: the first line that is not plain ASCII
// decides for the whole text, as TYPE does.
class TextKind {
 public:
  // Looks at whole lines in order (DOS bytes with their line ends) until one decides.
  void see(std::string_view lines);
  // One line without its line end as host text: itself, or its conversion kept in `scratch`.
  std::string_view hostText(std::string_view line, std::string& scratch) const;

 private:
  bool decided_ = false;
  bool host_text_ = true;
};

// Reads DOS text in large blocks straight from the descriptor (what a pipe has is handed on at
// once, so MORE at the end of a slow pipeline shows lines as they come).
class DosTextReader {
 public:
  explicit DosTextReader(std::FILE* in) : fd_(::fileno(in)) {}
  // The next line without its line end, as host text (UTF-8). False at the end of the text.
  bool next(std::string& line);
  // The next run of whole lines as read (DOS bytes, each line with its line end but perhaps the
  // text's last one); empty at the end of the text. Valid until the next call.
  std::string_view nextLines();
  // The rest of the text in one piece (for SORT), valid while the reader lives.
  std::string_view readAll();
  // A line of a run (without its line end) as host text.
  std::string_view hostText(std::string_view line, std::string& scratch) const {
    return kind_.hostText(line, scratch);
  }
  // True when reading stopped on an error of the input rather than at its end.
  bool failed() const { return failed_; }

 private:
  void readMore();

  int fd_;
  std::unique_ptr<char, decltype(&std::free)> buffer_{nullptr, &std::free};
  size_t capacity_ = 0, begin_ = 0, end_ = 0;
  bool at_end_ = false;  // the input ended, failed or reached ^Z
  bool failed_ = false;
  std::string_view pending_;  // lines of the last run that next() has not handed out yet
  TextKind kind_;
};

// One line of a run: up to its line end, which `lines` then loses. A CR before the LF is not
// part of the line.
std::string_view takeLine(std::string_view& lines);

// True when every byte is ASCII.
bool isAscii(std::string_view text);

// `line` and DOS's line end on `out`.
void writeLine(std::FILE* out, std::string_view line);

// The text as CP437, one byte per character: what columns (SORT /+n) count.
std::string columnsOf(std::string_view host_text);

// ASCII letters and CP437's lower-case letters folded to upper case, as FIND /I compared text.
char foldCase(char cp437);

// SORT's order of a CP437 character, as DOS's collating table had it: case ignored and an
// accented letter with its plain one (é with E).
unsigned char sortWeight(char cp437);

// The DOS drives as COMMAND.COM handed them over, for the files named on the command line.
dos::System dosSystem();

// A short DOS-style error line on standard error, "NAME: text".
void complain(const char* program, std::string_view text);

}  // namespace filters

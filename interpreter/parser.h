// Splitting a COMMAND.COM line the way DOS does: pipes, redirection anywhere on the line, the
// command word and its tail, and the arguments of built-in and outside commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmd {

// DOS's argument delimiters: blank, TAB, comma, semicolon, equals sign.
bool isDelimiter(char c);

struct Redirection {
  enum Kind { kInput, kOutput, kAppend };
  Kind kind = kOutput;
  std::string target;  // the file name as typed, quotes removed
  bool operator==(const Redirection&) const = default;
};

struct ParsedCommand {
  std::string word;  // the command word as typed ("DIR", "PKZIP.EXE", "C:", "\BIN\X")
  std::string tail;  // everything after the word, raw, redirections removed
  std::vector<Redirection> redirections;
  bool operator==(const ParsedCommand&) const = default;
};

enum class ParseError {
  kNone,
  kUnbalancedQuotes,    // a double quote without its partner
  kMissingRedirection,  // '<', '>' or '>>' with no file name after it
  kEmptyPipeSegment,    // "a | | b" or a line that starts or ends with '|'
};

// The line cut at every '|' outside double quotes. An empty line gives no segment.
std::vector<std::string> splitPipeline(std::string_view line, ParseError& error);

// One pipe segment: redirections taken out wherever they stand, then the command word, which
// ends at a delimiter, '<', '>', '|' or a switch (so "DIR/W" is DIR with the tail "/W"; a '/'
// that does not start a one-letter switch belongs to a path: "./configure"). A double quote
// groups blanks into the word. An empty word means an empty command.
ParsedCommand parseCommand(std::string_view segment, ParseError& error);

// For internal commands the word also ends at '.', '\' and '/' ("CD..", "CD\", "ECHO.",
// "CD/tmp"): the part
// before the first of them, and in `rest` what follows (to be put in front of the tail).
std::string internalName(std::string_view word, std::string& rest);

// The arguments of a built-in: split at delimiters, double quotes grouping (and removed). A
// switch starts a new argument even without a blank ("A.TXT/B" gives "A.TXT", "/B"), and '+' is
// its own argument (COPY A+B C).
std::vector<std::string> builtinArguments(std::string_view tail);

// The arguments handed to an outside program: split at blanks and TABs only, double quotes
// grouping and removed, so "a,b" stays one argument as a host program expects.
std::vector<std::string> programArguments(std::string_view tail);

// The tail with its leading delimiters skipped.
std::string_view skipDelimiters(std::string_view text);

}  // namespace cmd

namespace cmd {

// The parameters of a batch file (%1 ... %9 and beyond): split at delimiters, a double-quoted
// part kept with its quotes so that IF "%1"=="" works as DOS users write it.
std::vector<std::string> batchArguments(std::string_view tail);

}  // namespace cmd

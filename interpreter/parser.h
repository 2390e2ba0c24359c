// A COMMAND.COM line parsed once into a small tree, the way DOS reads it: the commands of a pipe,
// each with its word, its tail and its redirections (taken out wherever they stand); IF and CALL
// with the command they run, FOR with its variable, its set and the command it repeats.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmd {

// DOS's argument delimiters: blank, TAB, comma, semicolon, equals sign.
bool isDelimiter(char c);

// The text with its leading delimiters skipped; with those at both ends taken off.
std::string_view skipDelimiters(std::string_view text);
std::string trimDelimiters(std::string_view text);

struct Redirection {
  enum Kind { kInput, kOutput, kAppend };
  Kind kind = kOutput;
  std::string target;  // the file name as typed, quotes removed
  bool operator==(const Redirection&) const = default;
};

enum class ParseError {
  kNone,
  kUnbalancedQuotes,    // a double quote without its partner
  kMissingRedirection,  // '<', '>' or '>>' with no file name after it
  kEmptyPipeSegment,    // "a | | b" or a line that starts or ends with '|'
};

// IF's test: [NOT] ERRORLEVEL n | [NOT] EXIST name | [NOT] s1==s2.
struct IfTest {
  enum Kind { kErrorLevel, kExist, kCompare };
  Kind kind = kCompare;
  bool negate = false;
  std::string left, right;  // the number, the name, or the two strings compared
};

// FOR %V IN (set) DO command: the command is a pattern, a line of its own for each item.
struct ForLoop {
  std::string variable;  // "%V"
  std::string set;       // between the parentheses, as typed
  std::string body;      // after DO, its redirections still in it ("@" taken off)
  bool hidden = false;   // "DO @command": not shown with ECHO ON
};

struct Command {
  std::string word;  // as typed ("DIR", "PKZIP.EXE", "C:", "CD..", "\BIN\X")
  std::string tail;  // everything after the word, raw, redirections taken out
  // The internal command the word may be: it also ends at '.', '\' and '/' ("CD.." is CD), and
  // its tail is what follows that ("..").
  std::string name;
  std::string builtin_tail;
  std::vector<Redirection> redirections;
  // IF and CALL: the command they run (one), parsed with the line. FOR: its loop.
  bool syntax_error = false;  // an IF or FOR that does not have its form
  IfTest test;
  std::vector<Command> runs;
  ForLoop loop;
};

struct Line {
  std::vector<Command> commands;  // joined by pipes; none for an empty line
  ParseError error = ParseError::kNone;
};

// The line cut at every '|' outside double quotes, each piece one command.
Line parseLine(std::string_view text);

// One command: redirections taken out wherever they stand (except in FOR's command, where they
// belong to each repetition), then the word, which ends at a delimiter, '<', '>', '|' or a
// switch (so "DIR/W" is DIR with the tail "/W"; a '/' that does not start a one-letter switch
// belongs to a path: "./configure"). A double quote groups blanks into the word. An empty word
// means an empty command.
Command parseCommand(std::string_view segment, ParseError& error);

// The arguments handed to an outside program: split at blanks and TABs only, double quotes
// grouping and removed, so "a,b" stays one argument as a host program expects.
std::vector<std::string> programArguments(std::string_view tail);

// The parameters of a batch file (%1 ... %9 and beyond), and the items of FOR's set: split at
// delimiters, a double-quoted part kept with its quotes so that IF "%1"=="" works as DOS users
// write it.
std::vector<std::string> batchArguments(std::string_view tail);

// The next word (up to a delimiter) taken off the front of `text`.
std::string takeWord(std::string_view& text);

}  // namespace cmd

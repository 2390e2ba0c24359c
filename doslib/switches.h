// The one switch parser of the DOS utilities: their arguments (DOS text, dosArguments()) as
// words and switches, checked against the switches each program takes, so that what is a switch,
// what is a path and what is an invalid switch is decided in one place, as COMMAND.COM decides it
// for its built-ins.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct Switch {
  char letter = 0;       // upper case
  bool off = false;      // "/-Y": the switch cancelled
  std::string value;     // what follows the letter, its ':' left out ("/V:WORK" -> "WORK")
  std::string as_typed;  // "/V:WORK", for messages
};

struct SwitchRules {
  // The switch letters the program takes, one followed by ':' taking a value ("FV", "YV:", "R+:":
  // SORT's "/+3").
  std::string_view takes;
  bool grouped = false;     // several letters after one '/' ("/VC", as DOS's FIND took them)
  bool any_letter = false;  // every switch is taken (FORMAT accepts and ignores DOS's others)
  // After the first word every argument is a word: FIND's files come after its text.
  bool words_end_switches = false;
};

struct SwitchedArguments {
  std::vector<std::string> words;
  std::vector<size_t> word_positions;  // the argument each word came from
  std::vector<Switch> switches;
  // The last switch of a letter, or nullptr.
  const Switch* find(char letter) const;
  // True when the letter's last switch is given and not cancelled.
  bool has(char letter) const;
};

// Splits `args`: a switch is '/', perhaps '-', then a letter in either case and, for a letter
// that takes one, its value after an optional ':'. A switch may follow a word in one argument
// ("C:/F", "A.TXT/V"). A '/' that starts no switch of the program belongs to a path
// ("/DEEP/*.DAT", "C:/WORK"), unless what follows it is one letter ("/Q"), which no program
// takes silently, or a group of letters beginning with one of the program's (a grouped rule):
// then the split fails, with `bad` that switch as typed.
bool splitSwitches(const std::vector<std::string>& args, const SwitchRules& rules,
                   SwitchedArguments& out, std::string& bad);

}  // namespace dos

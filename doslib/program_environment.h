// What a program of ours reads from what its parent handed it: the environment variables of the
// hand-over, and the arguments of a DOS command tail.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The value of `name` in an environment list ("NAME=value" strings), "" when it is not there.
std::string environmentValue(char** environ_list, std::string_view name);

// True for the plumbing variables of the hand-over between our programs (TALLYFORGE_...), which
// are rebuilt for every child and mean nothing to the user; the drive map (TALLYFORGE_DRIVES),
// the sound and the mouse settings (TALLYFORGE_SOUND, TALLYFORGE_MOUSE) are the user's own.
bool isHandOverVariable(std::string_view name);

// The DOS PATH, handed by COMMAND.COM to every program it starts (in host text; PATH itself then
// holds the host form of it, for host programs).
inline constexpr const char* kDosPathVariable = "TALLYFORGE_PATH";

// A command tail cut into a program's arguments: blanks and tabs separate, double quotes group
// (and are dropped), "" is an empty argument.
std::vector<std::string> splitCommandTail(std::string_view tail);

// One argument of a tail, and whether it was written in double quotes (FIND "text" tells a quoted
// string from a file name).
struct TailWord {
  std::string text;
  bool quoted = false;  // it began with a double quote
};
std::vector<TailWord> commandTailWords(std::string_view tail);

// COMMAND.COM hands each of our own programs its command tail as typed (quotes and all, UTF-8), as
// DOS kept it in the program's PSP, beside the arguments split from it.
inline constexpr const char* kCommandTailVariable = "TALLYFORGE_TAIL";

// The words of the tail handed to this program, when kCommandTailVariable holds one whose
// arguments are exactly `args` (argv after argv[0]): a tail inherited through some other program
// is not this one's. Nothing when there is none (a program started from a host shell).
std::optional<std::vector<TailWord>> handedTailWords(char** environ_list,
                                                     const std::vector<std::string>& args);

}  // namespace dos

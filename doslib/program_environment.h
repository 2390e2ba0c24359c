// What a program of ours reads from what its parent handed it: the environment variables of the
// hand-over, and the arguments of a DOS command tail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The value of `name` in an environment list ("NAME=value" strings), "" when it is not there.
std::string environmentValue(char** environ_list, std::string_view name);

// True for the plumbing variables of the hand-over between our programs (TALLYFORGE_...), which
// are rebuilt for every child and mean nothing to the user; the drive map (TALLYFORGE_DRIVES)
// and the sound setting (TALLYFORGE_SOUND) are the user's own.
bool isHandOverVariable(std::string_view name);

// The DOS PATH, handed by COMMAND.COM to every program it starts (in host text; PATH itself then
// holds the host form of it, for host programs).
inline constexpr const char* kDosPathVariable = "TALLYFORGE_PATH";

// A command tail cut into a program's arguments: blanks and tabs separate, double quotes group
// (and are dropped), "" is an empty argument.
std::vector<std::string> splitCommandTail(std::string_view tail);

}  // namespace dos

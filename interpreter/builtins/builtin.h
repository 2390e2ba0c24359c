// The built-in commands as a table of rows: a name, the switches it takes, the routine that runs
// it over the session, and for the commands that read files the files they will read (so that
// a redirection onto one of them is refused before it empties the file).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parser.h"
#include "session.h"
#include "switches.h"

namespace cmd {

// One command as a built-in meets it.
struct Invocation {
  const Command& command;
  std::string_view tail;  // after the name, raw: ECHO's text, SET's assignment, IF's test
  Arguments args;         // the tail split, switches checked (for rows that take words)
};

struct Builtin {
  const char* name;
  // The switch letters it takes (switches.h), "" for none; nullptr when its tail is text of its
  // own, never split (ECHO, SET, IF, FOR, DATE 12/25/92).
  const char* switches;
  void (*run)(Session& session, const Invocation& call);
  // The host paths of the files it will read, or nullptr when it reads none.
  std::vector<std::string> (*reads)(const Session& session, const Invocation& call) = nullptr;
};

// The row of a command name ("CD" of "CD.."), in any case; nullptr when it is no built-in.
const Builtin* findBuiltin(std::string_view name);

// The invocation of a row: its tail split by its switches. False, having said DOS's "Invalid
// switch - /X", when the tail holds a switch the command does not take.
bool prepareInvocation(Session& session, const Builtin& row, Invocation& call);

}  // namespace cmd

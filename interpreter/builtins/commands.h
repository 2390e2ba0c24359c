// The routines of the built-in commands, one family to a file of this folder; the table in
// registry.cc names them.
#pragma once

#include "builtin.h"

namespace cmd::builtins {

// folders.cc
void cd(Session& s, const Invocation& call);
void md(Session& s, const Invocation& call);
void rd(Session& s, const Invocation& call);
// del.cc, ren.cc
void del(Session& s, const Invocation& call);
void ren(Session& s, const Invocation& call);
// type.cc
void type(Session& s, const Invocation& call);
std::vector<std::string> typeReads(const Session& s, const Invocation& call);
// copy.cc
void copy(Session& s, const Invocation& call);
std::vector<std::string> copyReads(const Session& s, const Invocation& call);
// dir.cc, vol.cc
void dir(Session& s, const Invocation& call);
void vol(Session& s, const Invocation& call);
// console_commands.cc
void echo(Session& s, const Invocation& call);
void cls(Session& s, const Invocation& call);
void ver(Session& s, const Invocation& call);
void exitCommand(Session& s, const Invocation& call);
void rem(Session& s, const Invocation& call);
void pauseCommand(Session& s, const Invocation& call);
void breakCommand(Session& s, const Invocation& call);
void verify(Session& s, const Invocation& call);
// ctty.cc
void ctty(Session& s, const Invocation& call);
// environment_commands.cc
void set(Session& s, const Invocation& call);
void path(Session& s, const Invocation& call);
void prompt(Session& s, const Invocation& call);
// clock_commands.cc
void timeCommand(Session& s, const Invocation& call);
void dateCommand(Session& s, const Invocation& call);
// batch_commands.cc
void gotoLabel(Session& s, const Invocation& call);
void shift(Session& s, const Invocation& call);
void call(Session& s, const Invocation& call);
std::vector<std::string> callReads(const Session& s, const Invocation& call);
void ifCommand(Session& s, const Invocation& call);
std::vector<std::string> ifReads(const Session& s, const Invocation& call);
// for.cc
void forLoop(Session& s, const Invocation& call);

}  // namespace cmd::builtins

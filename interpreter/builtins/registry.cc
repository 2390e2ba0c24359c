// The table of internal commands, matched before any program is searched for (a DIR.EXE is never
// reached by typing DIR).
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "builtin.h"
#include "commands.h"
#include "messages.h"

namespace cmd {

namespace {

using namespace builtins;

constexpr const char* kText = nullptr;  // the tail is the command's own text
constexpr const char* kNone = "";       // words, and no switch

const Builtin kBuiltins[] = {
    {"BREAK", kText, breakCommand},
    {"CALL", kText, call, callReads},
    {"CD", kNone, cd},
    {"CHDIR", kNone, cd},
    {"CLS", kText, cls},
    {"COPY", "ABV", copy, copyReads},
    {"CTTY", kNone, ctty},
    {"DATE", kText, dateCommand},
    {"DEL", "P", del},
    {"DIR", "PWBSLA:O:", dir},
    {"ECHO", kText, echo},
    {"ERASE", "P", del},
    {"EXIT", kText, exitCommand},
    {"FOR", kText, forLoop},
    {"GOTO", kText, gotoLabel},
    {"IF", kText, ifCommand, ifReads},
    {"MD", kNone, md},
    {"MKDIR", kNone, md},
    {"PATH", kText, path},
    {"PAUSE", kText, pauseCommand},
    {"PROMPT", kText, prompt},
    {"RD", kNone, rd},
    {"REM", kText, rem},
    {"REN", kNone, ren},
    {"RENAME", kNone, ren},
    {"RMDIR", kNone, rd},
    {"SET", kText, set},
    {"SHIFT", kText, shift},
    {"TIME", kText, timeCommand},
    {"TYPE", kNone, type, typeReads},
    {"VER", kText, ver},
    {"VERIFY", kText, verify},
    {"VOL", kNone, vol},
};

}  // namespace

const Builtin* findBuiltin(std::string_view name) {
  if (name.empty() || name.size() > 6) return nullptr;
  char key[8] = {};
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    key[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  auto at = std::find_if(std::begin(kBuiltins), std::end(kBuiltins),
                         [&key](const Builtin& row) { return std::strcmp(key, row.name) == 0; });
  return at != std::end(kBuiltins) ? at : nullptr;
}

bool prepareInvocation(Session& session, const Builtin& row, Invocation& call) {
  if (!row.switches) return true;
  std::string bad;
  if (splitArguments(call.tail, row.switches, call.args, bad)) return true;
  session.console.error(std::string(msg::kInvalidSwitch) + " - " + bad);
  return false;
}

}  // namespace cmd

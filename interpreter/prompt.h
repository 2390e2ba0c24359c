// The prompt: PROMPT's $ codes ($P$G by default) expanded, the names in it ($P) shown as glyphs.
#pragma once

#include <string>

#include "session.h"

namespace cmd {

// "Tallyforge DOS Version 5.00": our own name, at the level the DOS world reports (VER, $V).
std::string versionText();

// The current prompt text.
std::string promptText(Session& s);
// The prompt on the console; $E and the user's own text may steer the terminal on purpose, the
// current directory's name ($P) never does.
void writePrompt(Session& s);

}  // namespace cmd

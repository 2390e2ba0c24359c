// Steps several built-ins share: DOS's messages for a DOS error, a Y/N question, the pause of
// PAUSE and DIR /P, the one-name rule of DEL, MD, RD and TYPE, and showing a file's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session.h"

namespace cmd::builtins {

// DOS's message for a DOS error number ("File not found", "Path not found", ...).
void reportError(Session& s, int dos_error);

// Asks until the answer is Y or N; `if_no_input` at the end of the input.
bool askYesNo(Session& s, std::string_view question, bool if_no_input);

// "Press any key to continue . . ." and one key.
void pauseForKey(Session& s);

// DEL, MD, RD and TYPE take one name: none is "Required parameter missing", more (a host folder
// with a blank, unquoted) is refused whole rather than acting on the first word.
bool oneName(Session& s, const std::vector<std::string>& words);

// A file's text on the console, as TYPE shows it (up to ^Z; UTF-8 as it is, else CP437). False,
// with DOS's message, when standard output is that very file: it would read what it writes.
bool showText(Session& s, int fd);

// True when a DOS path names a file (IF EXIST): a folder only through its NUL ("DIR\NUL").
bool pathExists(const Session& s, std::string_view dos_path);

}  // namespace cmd::builtins

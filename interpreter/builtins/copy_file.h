// COPY's writing of one target: the sources one after the other (joined), a replacement written
// beside an existing file and put in its place only when complete (a full disk or Ctrl-C leaves
// the old file whole), the refusal to copy a file onto itself, and COPY CON's typed text.
#pragma once

#include <string>
#include <vector>

#include "session.h"

namespace cmd::builtins {

struct CopyTarget {
  std::string dos_name;   // as the message names it ("OUT\A.TXT")
  std::string host_path;  // when set, written instead of the file dos_name resolves to
  bool device = false;    // NUL, PRN or AUX: the copy is swallowed
};

// Writes `sources` (host paths) into the target. `ascii`: each source ends at its first ^Z and
// the copy gets one. `join`: when the target is the first source, the others are appended to
// it; when it is any other source nothing is written (DOS would have lost it before reading
// it). True when the copy is complete; else DOS's message has been said.
bool copyFiles(Session& s, const std::vector<std::string>& sources, const CopyTarget& target,
               bool ascii, bool join);

// COPY CON FILE: what the user types, up to ^Z (or the end of the input), into the file.
bool copyFromConsole(Session& s, const std::string& target);

}  // namespace cmd::builtins

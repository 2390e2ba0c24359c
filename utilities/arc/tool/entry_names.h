// Names of entries: ARC keeps DOS 8.3 names, upper case, in a 13-byte field (the DOS names of
// doslib's name rule), shown through these helpers.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace arc::tool {

// A line of CP437 text (which may hold names from an archive) written to the terminal: shown as
// UTF-8, with nothing that could act as a terminal control. `end_line`: add a line end.
void printText(std::ostream& out, std::string_view text, bool end_line = true);

// True when `name` matches one of the DOS wildcard specs (all names when `specs` is empty).
bool matchesAny(const std::set<std::string>& specs, std::string_view name);

}  // namespace arc::tool

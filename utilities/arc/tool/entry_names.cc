#include "entry_names.h"

#include <string>

#include "doslib/cp437.h"
#include "doslib/wildcard.h"
#include "utilities/common/safe_path.h"

namespace arc::tool {

void printText(std::ostream& out, std::string_view text, bool end_line) {
  out << util::printableName(dos::cp437ToUtf8(text));
  if (end_line) out << '\n';
  out.flush();
}

bool matchesAny(const std::set<std::string>& specs, std::string_view name) {
  if (specs.empty()) return true;
  for (const std::string& spec : specs) {
    if (dos::matchesWildcard(spec, name)) return true;
  }
  return false;
}

}  // namespace arc::tool

#include "entry_match.h"

#include "doslib/cp437.h"
#include "doslib/wildcard.h"

namespace zipkit::tool {

std::vector<size_t> matchEntries(const Archive& archive, const std::vector<std::string>& specs) {
  std::vector<size_t> chosen;
  const std::vector<ArchiveEntry>& entries = archive.entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    // As DOS text by the rule the typed specs came by, so that a name typed in full is found.
    std::string name = dos::hostTextToDos(entries[i].name);
    if (!name.empty() && name.back() == '/') name.pop_back();
    bool wanted = specs.empty();
    for (const std::string& spec : specs) {
      std::string pattern = spec;
      for (char& c : pattern) c = c == '\\' ? '/' : c;
      bool with_folder = pattern.find('/') != std::string::npos;
      if (dos::matchesWildcard(pattern, with_folder ? name : std::string(dos::baseName(name)))) {
        wanted = true;
        break;
      }
    }
    if (wanted) chosen.push_back(i);
  }
  return chosen;
}

}  // namespace zipkit::tool

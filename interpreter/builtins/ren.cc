// REN and RENAME: files only, in place, never over an existing name; a template with '?' and '*'
// renames every file a pattern names.
#include <algorithm>

#include "commands.h"
#include "common.h"
#include "doslib/wildcard.h"
#include "file_helpers.h"
#include "messages.h"

namespace cmd::builtins {

void ren(Session& s, const Invocation& call) {
  const std::vector<std::string>& words = call.args.words;
  if (words.size() != 2) {
    s.console.error(msg::kInvalidNumberOfParameters);
    return;
  }
  const std::string& from = words[0];
  std::string_view to = words[1];
  if (to.find_first_of("\\:") != std::string_view::npos) {
    s.console.error(msg::kInvalidParameter);  // DOS renames in place only
    return;
  }
  std::string folder = from.substr(0, from.size() - dos::baseName(from).size());
  std::vector<dos::DirEntry> entries;
  if (dos::hasWildcards(from)) {
    s.system.list(from, 0, entries);
    // DOS 4 and 5 rename files only: a pattern passes over the folders it matches.
    std::erase_if(entries, [](const dos::DirEntry& e) { return e.attributes & dos::kDirectory; });
  } else {
    int attributes = 0;
    if (s.system.getAttributes(from, attributes) == 0 && (attributes & dos::kDirectory)) {
      s.console.error(msg::kInvalidPathOrFile);
      return;
    }
    entries.emplace_back().name = dos::baseName(from);
    entries.back().host_name = dos::dosNameToHost(entries.back().name);
  }
  dos::ResolvedPath where;
  s.system.resolve(folder.empty() ? "." : folder, where);
  bool failed = entries.empty();
  for (const dos::DirEntry& e : entries) {
    int result;
    if (isSpellable(e)) {
      std::string target = dos::hasWildcards(to) ? applyTemplate(e.name, to) : std::string(to);
      result = s.system.rename(folder + e.name, folder + target);
    } else {
      // Renamed on the host, so that the characters a DOS name cannot hold are kept.
      std::string target = dos::hasWildcards(to)
                               ? applyHostTemplate(e.host_name, to)
                               : dos::dosNameToHost(dos::foldedName(to));  // upper case, as DOS
      result = renameHostFile(where.host_path + "/" + e.host_name, where.host_path + "/" + target);
    }
    if (result != 0) failed = true;
  }
  if (failed) s.console.error(msg::kRenFailure);
}

}  // namespace cmd::builtins

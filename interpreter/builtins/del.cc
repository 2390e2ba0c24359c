// DEL and ERASE: one file, a pattern, or everything in a folder (after asking); /P asks for each
// file, naming it in full as DOS 5 did.
#include <algorithm>

#include "commands.h"
#include "common.h"
#include "doslib/wildcard.h"
#include "file_helpers.h"
#include "messages.h"

namespace cmd::builtins {

namespace {

// "C:\WORK" and a name in it: "C:\WORK\A.TXT" (the root keeps its one backslash).
std::string inFolder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

}  // namespace

void del(Session& s, const Invocation& call) {
  bool ask_each = call.args.find('P') != nullptr;
  if (!oneName(s, call.args.words)) return;
  std::string pattern = call.args.words[0];
  dos::ResolvedPath r;
  int err = s.system.resolve(pattern, r);
  if (err == 0 && r.exists) {
    int attributes = 0;
    if (s.system.getAttributes(pattern, attributes) == 0 && (attributes & dos::kDirectory)) {
      pattern += "\\*.*";  // DEL of a folder empties it, as in DOS
    } else if (!dos::hasWildcards(pattern) && !ask_each) {
      // A plain name is the one file it resolves to, never its other-case namesakes.
      if (int result = s.system.deleteFile(pattern); result != 0) reportError(s, result);
      return;
    }
  }
  std::string base = dos::upperCase(dos::baseName(pattern));
  if (base.empty()) pattern += "*.*", base = "*.*";
  std::vector<dos::DirEntry> entries;
  err = s.system.list(pattern, 0, entries);
  if (err != 0 && err != dos::kNoMoreFiles) {
    reportError(s, err);
    return;
  }
  std::erase_if(entries, [](const dos::DirEntry& e) { return e.attributes & dos::kDirectory; });
  if (!dos::hasWildcards(pattern)) {
    // DEL /P of a plain name: only the entry it resolves to.
    std::erase_if(entries, [&](const dos::DirEntry& e) {
      return e.host_name != r.host_path.substr(r.host_path.rfind('/') + 1);
    });
  }
  if (entries.empty()) {
    s.console.error(msg::kFileNotFound);
    return;
  }
  if ((base == "*.*" || base == "*") && !ask_each) {
    s.console.line(msg::kDeleteAll1);
    if (!askYesNo(s, msg::kDeleteAll2, false)) return;
  }
  std::string folder = pattern.substr(0, pattern.size() - dos::baseName(pattern).size());
  dos::ResolvedPath where;
  s.system.resolve(folder.empty() ? "." : folder, where);
  bool denied = false;
  for (const dos::DirEntry& e : entries) {
    if (ask_each && !askYesNo(s, inFolder(where.dos_path, e.name) + ",    Delete (Y/N)?", false))
      continue;
    int result = isSpellable(e) ? s.system.deleteFile(folder + e.name)
                                : deleteHostFile(where.host_path + "/" + e.host_name);
    if (result != 0) denied = true;
  }
  if (denied) s.console.error(msg::kAccessDenied);
}

}  // namespace cmd::builtins

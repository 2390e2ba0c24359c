// Listings: the entries of a folder that match a DOS wildcard pattern, sorted by name.

#include <algorithm>
#include <memory>

#include "doslib/dos_name.h"
#include "doslib/folder_names_cache.h"
#include "doslib/host_entries.h"
#include "doslib/host_fs.h"
#include "doslib/system.h"
#include "doslib/wildcard.h"

namespace dos {
namespace {

// Splits a pattern into its folder part and its last component ("*.*" when empty).
void splitPattern(std::string_view pattern, std::string_view& folder, std::string& name) {
  std::string_view base = baseName(pattern);
  if (base == "." || base == "..") base = {};  // "..": everything in the parent folder
  folder = pattern.substr(0, pattern.size() - base.size());
  name = base.empty() ? std::string("*.*") : std::string(base);
}

DirEntry entryFor(const HostFs& fs, const std::string& path, std::string_view host_name,
                  std::string dos_name, const struct stat& st) {
  DirEntry entry;
  entry.host_name = host_name;
  entry.name = std::move(dos_name);
  entry.attributes = host::attributesOf(fs, path, host_name, st);
  entry.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  entry.mtime = st.st_mtime;
  return entry;
}

}  // namespace

int System::forEachEntry(std::string_view pattern, int include,
                         const std::function<bool(const DirEntry&)>& visit) const {
  std::string_view folder_part;
  std::string name_pattern;
  splitPattern(pattern, folder_part, name_pattern);
  const int hidden_mask = (kHidden | kSystem) & ~include;
  if (!hasWildcards(name_pattern)) {
    // One name: whatever resolving it reaches (a DOS name, an alias, a host name typed in full).
    ResolvedPath one;
    if (const int error = resolve(pattern, one)) return error;
    struct stat st;
    if (!one.exists || host::statEntry(*fs_, one.host_path, st) != 0) return kOk;
    const size_t slash = one.host_path.rfind('/');
    DirEntry entry = entryFor(*fs_, one.host_path, one.host_path.substr(slash + 1),
                              std::string(baseName(one.dos_path)), st);
    if (!(entry.attributes & hidden_mask)) visit(entry);
    return kOk;
  }
  ResolvedPath folder;
  if (const int error = resolve(folder_part, folder)) return error;
  if (!folder.exists) return kPathNotFound;
  int error = kOk;
  const std::shared_ptr<const FolderNames> names = names_->namesOf(folder.host_path, error);
  if (!names) return error;
  const FolderNames& table = *names;
  for (size_t i = 0; i < table.size(); ++i) {
    // Wildcards match DOS names, so what a listing shows is what a pattern reaches.
    if (!matchesWildcard(name_pattern, table.dosName(i))) continue;
    const std::string path = host::join(folder.host_path, table.hostName(i));
    struct stat st;
    if (host::statEntry(*fs_, path, st) != 0) continue;  // gone since it was read
    DirEntry entry = entryFor(*fs_, path, table.hostName(i), table.dosName(i), st);
    if (entry.attributes & hidden_mask) continue;
    if (!visit(entry)) break;
  }
  return kOk;
}

int System::list(std::string_view pattern, int include, std::vector<DirEntry>& out) const {
  out.clear();
  const int error = forEachEntry(pattern, include, [&out](const DirEntry& entry) {
    out.push_back(entry);
    return true;
  });
  if (error) return error;
  // DOS names are unique within a folder.
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out.empty() ? kNoMoreFiles : kOk;
}

}  // namespace dos

// Finding host entries by their DOS names, and their DOS attributes.
#include "doslib/host_entries.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "doslib/attributes.h"
#include "doslib/cp437.h"
#include "doslib/dos_error.h"
#include "doslib/dos_name.h"
#include "doslib/folder_names_cache.h"
#include "doslib/wildcard.h"

namespace dos::host {

int statEntry(const HostFs& fs, const std::string& path, struct stat& st) {
  const int err = fs.stat(path, st);
  // A link may lead to a missing name, through a file (ENOTDIR) or round in a loop (ELOOP): it
  // is still an entry of its own. lstat() answers for the way to the link itself.
  if (err != ENOENT && err != ENOTDIR && err != ELOOP) return err;
  return fs.stat(path, st, false);
}

int findEntry(FolderNamesCache& cache, const std::string& dir, std::string_view typed,
              std::string& host_name, bool& is_dir, std::string* dos_name) {
  const HostFs& fs = cache.fileSystem();
  struct stat st;
  // Typed as stored: no need to read the folder.
  const std::string as_typed = dosNameToHost(typed);
  int err = statEntry(fs, join(dir, as_typed), st);
  if (err == 0) {
    host_name = as_typed;
    is_dir = S_ISDIR(st.st_mode);
    if (dos_name) *dos_name = dosNameIn(cache, dir, host_name);
    return kOk;
  }
  if (err != ENOENT) return errorFromErrno(err, true);
  const bool is_dos_name = isDosName(typed);
  if (is_dos_name) {
    // A DOS name stored upper case is its own DOS name whatever its neighbours.
    const std::string folded = foldedName(typed);
    const std::string upper = dosNameToHost(folded);
    if (folded != typed && statEntry(fs, join(dir, upper), st) == 0) {
      host_name = upper;
      is_dir = S_ISDIR(st.st_mode);
      if (dos_name) *dos_name = folded;
      return kOk;
    }
  }
  int error = kOk;
  const std::shared_ptr<const FolderNames> table = cache.namesOf(dir, error);
  if (!table) return error;
  size_t found = is_dos_name ? table->findDosName(typed) : FolderNames::npos;
  if (found == FolderNames::npos) found = table->findTypedName(typed);
  if (found == FolderNames::npos) return kFileNotFound;
  host_name = table->hostName(found);
  if (dos_name) *dos_name = table->dosName(found);
  err = statEntry(fs, join(dir, host_name), st);
  if (err != 0) return errorFromErrno(err, true);
  is_dir = S_ISDIR(st.st_mode);
  return kOk;
}

std::string dosNameIn(FolderNamesCache& cache, const std::string& dir,
                      const std::string& host_name) {
  NameShape shape = shapeOf(host_name);
  if (shape.kind == NameKind::kDosName) return std::move(shape.dos);
  int error = kOk;
  if (const auto table = cache.namesOf(dir, error)) {
    const size_t found = table->findHostName(host_name);
    if (found != FolderNames::npos) return table->dosName(found);
  }
  return dosNameAlone(host_name);  // not (or no longer) there
}

int storedAttributes(const HostFs& fs, const std::string& path) {
  std::string text;
  if (fs.readAttribute(path, kAttributeName, text) != 0 || text.empty()) return -1;
  // The text form "0x22"; other programs may add a NUL and more after it.
  const char* start = text.c_str();
  char* end = nullptr;
  const long value = std::strtol(start, &end, 16);
  if (end == start || value < 0) return -1;
  return static_cast<int>(value) & (kHidden | kSystem | kArchive);
}

int attributesOf(const HostFs& fs, const std::string& path, std::string_view host_name,
                 const struct stat& st) {
  int attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kDirectory;
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) attributes |= kReadOnly;
  const int stored = storedAttributes(fs, path);
  if (stored >= 0) {
    attributes |= stored;
  } else if (S_ISREG(st.st_mode)) {
    attributes |= kArchive;  // a file nobody has marked reads as "changed since the last backup"
  }
  // The host's own convention for hidden names.
  if (!host_name.empty() && host_name.front() == '.') attributes |= kHidden;
  return attributes;
}

}  // namespace dos::host

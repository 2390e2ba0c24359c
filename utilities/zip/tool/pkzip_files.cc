#include "pkzip_files.h"

#include <sys/stat.h>

#include <map>
#include <set>

#include "doslib/attributes.h"
#include "doslib/wildcard.h"

namespace zipkit::tool {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// The path typed in front of the name pattern, kept in the names with -p only when it is plain:
// relative, without a drive and without "." or ".." (which must never reach an archive).
std::string storablePrefix(const std::string& folder) {
  if (folder.empty() || folder.find(':') != std::string::npos || isSeparator(folder[0])) return "";
  std::string prefix, part;
  for (char c : folder + "\\") {
    if (c != '\\' && c != '/') {
      part += c;
      continue;
    }
    if (part == "." || part == "..") return "";
    if (!part.empty()) prefix += part + "/";
    part.clear();
  }
  return prefix;
}

class Gatherer {
 public:
  Gatherer(const dos::System& system, const GatherOptions& options, const std::string& exclude,
           std::vector<FoundFile>& found, std::vector<std::string>* name_taken)
      : system_(system), options_(options), found_(found), name_taken_(name_taken) {
    struct stat st {};
    if (!exclude.empty() && stat(exclude.c_str(), &st) == 0) excluded_ = {st.st_dev, st.st_ino};
    for (const FoundFile& file : found) names_.emplace(file.name, file.host_path);
  }

  // `folder` is a DOS folder path ending in a separator (or empty: the current folder).
  int walk(const std::string& folder, const std::string& pattern, const std::string& prefix) {
    dos::ResolvedPath where;
    int error = system_.resolve(folder.empty() ? system_.currentPath() : folder, where);
    if (error != 0) return error;
    firstVisit(where.host_path);
    std::vector<dos::DirEntry> entries;
    error = system_.list(folder + "*.*", 0, entries);
    if (error != 0) return error == dos::kNoMoreFiles ? 0 : error;
    for (const dos::DirEntry& entry : entries) {
      bool is_folder = entry.attributes & dos::kDirectory;
      std::string host_path =
          where.host_path + (where.host_path.ends_with('/') ? "" : "/") + entry.host_name;
      if (is_folder && options_.recurse && firstVisit(host_path)) {
        std::string below = options_.store_paths ? prefix + entry.host_name + "/" : prefix;
        walk(folder + entry.name + "\\", pattern, below);
      } else if (!is_folder && dos::matchesWildcard(pattern, entry.name)) {
        add(prefix + entry.host_name, host_path, entry.mtime, folder + entry.name);
      }
    }
    return 0;
  }

 private:
  void add(const std::string& name, const std::string& host_path, int64_t mtime,
           const std::string& dos_path) {
    struct stat st {};
    if (stat(host_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (st.st_dev == excluded_.first && st.st_ino == excluded_.second) return;
    auto [at, fresh] = names_.emplace(name, host_path);
    if (!fresh) {
      // The same file named twice is simply taken once; another file under a name already
      // taken (-r without -p) cannot go in, and the user must hear of it.
      struct stat first {};
      bool same = stat(at->second.c_str(), &first) == 0 && first.st_dev == st.st_dev &&
                  first.st_ino == st.st_ino;
      if (!same && name_taken_) name_taken_->push_back(dos_path);
      return;
    }
    found_.push_back({name, host_path, mtime});
  }

  // A folder reached twice (through a link to a folder above it) would recurse for ever.
  bool firstVisit(const std::string& host_path) {
    struct stat st {};
    return stat(host_path.c_str(), &st) == 0 && visited_.insert({st.st_dev, st.st_ino}).second;
  }

  const dos::System& system_;
  GatherOptions options_;
  std::set<std::pair<dev_t, ino_t>> visited_;
  std::vector<FoundFile>& found_;
  std::vector<std::string>* name_taken_;
  std::map<std::string, std::string> names_;  // entry name -> the host file that took it
  std::pair<dev_t, ino_t> excluded_{0, 0};
};

}  // namespace

int gatherFiles(const dos::System& system, const std::string& spec, const GatherOptions& options,
                const std::string& exclude_host_path, std::vector<FoundFile>& found,
                std::vector<std::string>* name_taken) {
  std::string folder = spec, pattern = "*.*";
  size_t cut = folder.find_last_of("\\/:");
  int attributes = 0;
  bool is_folder = !dos::hasWildcards(spec) && system.getAttributes(spec, attributes) == 0 &&
                   (attributes & dos::kDirectory);
  if (is_folder) {
    if (!isSeparator(folder.back())) folder += '\\';
  } else {
    pattern = cut == std::string::npos ? spec : spec.substr(cut + 1);
    folder = cut == std::string::npos ? "" : spec.substr(0, cut + 1);
    if (pattern.empty()) pattern = "*.*";
  }
  std::string prefix = options.store_paths ? storablePrefix(folder) : "";
  Gatherer gatherer(system, options, exclude_host_path, found, name_taken);
  return gatherer.walk(folder, pattern, prefix);
}

}  // namespace zipkit::tool

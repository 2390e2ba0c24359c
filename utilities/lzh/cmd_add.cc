// a, u, f and m: packing files into an archive. The new archive is written beside the old one
// and takes its place only when complete; m deletes an original only after that.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "atomic_file.h"
#include "cp437.h"
#include "lharc.h"
#include "member_name.h"
#include "safe_path.h"
#include "wildcard.h"

namespace lharc {
namespace {

struct Source {
  std::string dos_path;   // for messages
  std::string host_path;
  std::string stored;     // the name it gets in the archive (DOS form)
  int64_t mtime = 0;
  int attributes = 0x20;
};

bool isAbsoluteOrDrive(const std::string& s) {
  return (!s.empty() && (s[0] == '\\' || s[0] == '/')) || (s.size() >= 2 && s[1] == ':');
}

// The folder part of a spec as it is stored with /x: no drive, no root, no "." or "..".
std::string storedPrefix(const std::string& folder) {
  std::string out, part;
  size_t from = folder.size() >= 2 && folder[1] == ':' ? 2 : 0;
  for (size_t i = from; i <= folder.size(); ++i) {
    char c = i < folder.size() ? folder[i] : '\\';
    if (c != '\\' && c != '/') {
      part += c;
      continue;
    }
    if (!part.empty() && part != "." && part != "..") out += part + "\\";
    part.clear();
  }
  return out;
}

std::string realPath(const std::string& host) {
  char buf[PATH_MAX];
  return ::realpath(host.c_str(), buf) ? std::string(buf) : host;
}

class Collector {
 public:
  Collector(Context& ctx, std::string archive_host)
      : ctx_(ctx), archive_real_(realPath(archive_host)) {}

  void spec(const std::string& typed) {
    std::string pattern = !ctx_.inv.home.empty() && !isAbsoluteOrDrive(typed) ? ctx_.inv.home + typed
                                                                              : typed;
    int attributes = 0;
    if (!dos::hasWildcards(pattern) && ctx_.system.getAttributes(pattern, attributes) == 0 &&
        (attributes & dos::kDirectory))
      pattern += "\\*.*";
    std::string name(dos::baseName(pattern));
    std::string folder = pattern.substr(0, pattern.size() - name.size());
    std::string typed_folder = typed.substr(0, typed.size() - dos::baseName(typed).size());
    walk(folder, name, ctx_.inv.extended ? storedPrefix(typed_folder) : "");
  }

  std::vector<Source>& sources() { return sources_; }
  int leftOut() const { return left_out_; }

 private:
  void walk(const std::string& folder, const std::string& name, const std::string& prefix) {
    dos::ResolvedPath where;
    if (ctx_.system.resolve(folder.empty() ? "." : folder, where) != 0 || !where.exists) return;
    std::vector<dos::DirEntry> entries;
    ctx_.system.list(folder + name, 0, entries);
    for (const dos::DirEntry& e : entries) {
      if (e.attributes & dos::kDirectory) continue;
      Source s;
      s.host_path = where.host_path + (where.host_path.back() == '/' ? "" : "/") + e.host_name;
      std::string real = realPath(s.host_path);
      if (real == archive_real_ || !seen_.insert(real).second) continue;
      s.dos_path = folder + e.name;
      s.stored = prefix + e.name;
      // Names in an LZH archive are DOS names: a character CP437 lacks would come back as '?'.
      if (dos::dosNameToHost(e.name) != e.host_name) {
        std::printf("%s%s left out : its name has characters a DOS name cannot hold\n",
                    shown(folder).c_str(), util::printableName(e.host_name).c_str());
        ++left_out_;
        continue;
      }
      // Without /x, files of one name from different folders would be one member twice over.
      if (!stored_.insert(dos::upperCase(s.stored)).second) {
        std::printf("%s left out : its name is taken by another file (/x keeps folder names)\n",
                    shown(s.dos_path).c_str());
        ++left_out_;
        continue;
      }
      s.mtime = e.mtime;
      s.attributes = e.attributes & (dos::kReadOnly | dos::kHidden | dos::kSystem | dos::kArchive);
      sources_.push_back(std::move(s));
    }
    if (!ctx_.inv.recurse) return;
    std::vector<dos::DirEntry> folders;
    ctx_.system.list(folder + "*.*", 0, folders);
    for (const dos::DirEntry& f : folders)
      if (f.attributes & dos::kDirectory)
        walk(folder + f.name + "\\", name, ctx_.inv.extended ? prefix + f.name + "\\" : prefix);
  }

  Context& ctx_;
  std::string archive_real_;
  std::set<std::string> seen_;
  std::set<std::string> stored_;  // upper-cased member names taken so far
  int left_out_ = 0;
  std::vector<Source> sources_;
};

int findMember(const std::vector<lzh::Header>& members, const std::string& stored) {
  std::string key = dos::upperCase(stored);
  for (size_t i = 0; i < members.size(); ++i)
    if (dos::upperCase(members[i].path) == key) return static_cast<int>(i);
  return -1;
}

// Whether the command takes the file: u and f only when it is newer (DOS times are kept to
// two seconds), f only when the archive holds it already.
bool wanted(char command, const Source& s, const lzh::Header* member) {
  bool newer = member == nullptr || s.mtime > member->modificationTime() + 1;
  if (command == 'f') return member != nullptr && newer;
  if (command == 'u') return newer;
  return true;
}

struct Plan {
  std::vector<int> replace_with;     // per member: index in sources, or -1 to keep as it is
  std::vector<size_t> append;        // sources that are new to the archive
};

class Packer {
 public:
  explicit Packer(Context& ctx) : ctx_(ctx) {
    options_.header_level = ctx.inv.header_level;
  }

  // Appends the member for `s`; false (with a message) when the file cannot be read.
  bool pack(const Source& s, bool replacing, std::string& out) {
    if (!ctx_.inv.quiet)
      std::printf("%s %s", replacing ? "Replacing  :" : "Adding     :", shown(s.stored).c_str());
    std::fflush(stdout);
    std::string content, error;
    if (!util::readWholeFile(s.host_path, content, error)) {
      if (ctx_.inv.quiet) std::printf("%s", shown(s.dos_path).c_str());
      std::printf(" : %s\n", error.c_str());
      return false;
    }
    lzh::Header meta;
    meta.path = s.stored;
    meta.dos_time = lzh::unixToDosTime(s.mtime);
    meta.has_dos_time = true;
    meta.unix_time = s.mtime;
    meta.dos_attributes = static_cast<uint8_t>(s.attributes);
    // A percentage for files that take a while, when someone is watching.
    lzh::PackOptions options = options_;
    if (!ctx_.inv.quiet && content.size() > (1u << 20) && isatty(STDOUT_FILENO)) {
      std::string line = std::string(replacing ? "Replacing  : " : "Adding     : ") + shown(s.stored);
      options.encoder.progress = [line, shown_percent = -1](size_t done, size_t total) mutable {
        int percent = static_cast<int>(done * 100 / total);
        if (percent == shown_percent) return;
        shown_percent = percent;
        std::printf("\r%s  %3d%%", line.c_str(), percent);
        std::fflush(stdout);
      };
    }
    size_t before = out.size();
    lzh::Header written;
    if (!lzh::packMember(meta, reinterpret_cast<const uint8_t*>(content.data()), content.size(),
                         options, out, error, &written)) {
      out.resize(before);
      if (ctx_.inv.quiet) std::printf("%s", shown(s.dos_path).c_str());
      std::printf(" : %s\n", error.c_str());
      return false;
    }
    if (!ctx_.inv.quiet) {
      double ratio = content.empty() ? 100.0
                                     : 100.0 * static_cast<double>(written.packed_size) /
                                           static_cast<double>(content.size());
      if (options.encoder.progress)
        std::printf("\r%s %s", replacing ? "Replacing  :" : "Adding     :", shown(s.stored).c_str());
      std::printf("  %s %5.1f%%\n", written.method.c_str(), ratio);
    }
    return true;
  }

 private:
  Context& ctx_;
  lzh::PackOptions options_;
};

}  // namespace

int addToArchive(Context& ctx) {
  std::vector<std::string> names = archiveNames(ctx, false);
  if (names.empty()) return kExitFatal;
  LoadedArchive arc;
  if (!loadArchive(ctx, names[0], arc)) return kExitFatal;
  if (arc.exists && (!arc.scan.found || !arc.scan.error.empty())) {
    std::printf("%s : damaged archive (%s), not changed\n", shown(arc.dos_name).c_str(),
                arc.scan.found ? arc.scan.error.c_str() : "not an LZH archive");
    return kExitFatal;
  }
  if (refuseReadOnly(arc) || refuseSelfExtractor(arc)) return kExitFatal;
  if (!arc.exists && ctx.inv.command == 'f') {
    std::printf("Archive not found : %s\n", shown(arc.dos_name).c_str());
    return kExitFatal;
  }
  Collector collector(ctx, arc.host_path);
  if (ctx.inv.files.empty()) collector.spec("*.*");
  for (const std::string& f : ctx.inv.files) collector.spec(f);
  std::vector<Source>& sources = collector.sources();
  if (sources.empty()) {
    std::printf("No files found to add\n");
    return kExitSomeFailed;
  }
  const std::vector<lzh::Header>& members = arc.scan.members;
  Plan plan;
  plan.replace_with.assign(members.size(), -1);
  for (size_t i = 0; i < sources.size(); ++i) {
    int at = findMember(members, sources[i].stored);
    if (!wanted(ctx.inv.command, sources[i], at >= 0 ? &members[at] : nullptr)) continue;
    if (at >= 0) plan.replace_with[at] = static_cast<int>(i);
    else plan.append.push_back(i);
  }
  bool any = !plan.append.empty();
  for (int r : plan.replace_with) any |= r >= 0;
  if (!any) {
    std::printf("Nothing to update in %s\n", shown(arc.dos_name).c_str());
    return kExitOk;
  }
  std::printf("%s archive : %s\n", arc.exists ? "Updating" : "Creating", shown(arc.dos_name).c_str());
  Packer packer(ctx);
  std::string out;
  std::vector<size_t> packed;
  int status = collector.leftOut() ? kExitSomeFailed : kExitOk;
  for (size_t i = 0; i < members.size(); ++i) {
    const lzh::Header& m = members[i];
    int r = plan.replace_with[i];
    if (r >= 0 && packer.pack(sources[r], true, out)) {
      packed.push_back(static_cast<size_t>(r));
      continue;
    }
    if (r >= 0) status = kExitSomeFailed;
    out.append(arc.data, m.header_offset, m.header_size + m.packed_size);
  }
  for (size_t i : plan.append) {
    if (packer.pack(sources[i], false, out)) packed.push_back(i);
    else status = kExitSomeFailed;
  }
  out.push_back('\0');  // end of archive
  util::AtomicFile file(arc.host_path);
  std::string error;
  if (!file.open(error) || !file.write(out.data(), out.size(), error) || !file.commit(error)) {
    std::printf("Cannot write %s : %s\nNothing was changed.\n", shown(arc.dos_name).c_str(),
                error.c_str());
    return kExitFatal;
  }
  if (ctx.inv.command == 'm') {
    for (size_t i : packed) {
      // DOS refuses to delete a read-only file, and DEL here does too: the user protected it.
      struct stat st {};
      if (::lstat(sources[i].host_path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) {
        std::printf("%s is read-only, not deleted\n", shown(sources[i].dos_path).c_str());
        status = kExitSomeFailed;
        continue;
      }
      if (::unlink(sources[i].host_path.c_str()) != 0) {
        std::printf("Cannot delete %s\n", shown(sources[i].dos_path).c_str());
        status = kExitSomeFailed;
      }
    }
  }
  return status;
}

}  // namespace lharc

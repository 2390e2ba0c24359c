// a, u, f and m: packing files into an archive. The new archive is written beside the old one
// and takes its place only when complete; m deletes an original only after that.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "doslib/atomic_file.h"
#include "doslib/cp437.h"
#include "doslib/wildcard.h"
#include "lharc.h"
#include "member_name.h"
#include "utilities/common/archive_source.h"
#include "utilities/common/dos_time.h"
#include "utilities/common/safe_path.h"

namespace lzh::tool {
namespace {

struct Source {
  std::string dos_path;  // for messages
  std::string host_path;
  std::string stored;  // the name it gets in the archive (DOS form)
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
    std::string pattern =
        !ctx_.inv.home.empty() && !isAbsoluteOrDrive(typed) ? ctx_.inv.home + typed : typed;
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
      // An LZH archive keeps the host name, long ones too, in CP437: a character CP437 lacks
      // could not come back.
      const std::string stored_name = dos::hostNameToDos(e.host_name);
      if (dos::dosNameToHost(stored_name) != e.host_name) {
        std::printf("%s%s left out : its name has characters a DOS name cannot hold\n",
                    shown(folder).c_str(), util::printableName(e.host_name).c_str());
        ++left_out_;
        continue;
      }
      s.stored = prefix + stored_name;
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
        walk(folder + f.name + "\\", name,
             ctx_.inv.extended ? prefix + dos::hostNameToDos(f.host_name) + "\\" : prefix);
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
  std::vector<int> replace_with;  // per member: index in sources, or -1 to keep as it is
  std::vector<size_t> append;     // sources that are new to the archive
};

// The new archive as members are packed into it: appended to, a header put right in place.
class ArchiveOutput : public lzh::MemberOutput {
 public:
  explicit ArchiveOutput(dos::AtomicFile& file) : file_(file) {}
  bool write(const uint8_t* data, size_t n) override { return file_.write(data, n, error_); }
  // Where the file stands: members copied from the old archive are written beside this.
  uint64_t position() const override {
    off_t at = ::lseek(file_.fd(), 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<uint64_t>(at);
  }
  bool rewrite(uint64_t offset, const uint8_t* data, size_t n) override {
    while (n > 0) {
      ssize_t done = ::pwrite(file_.fd(), data, n, static_cast<off_t>(offset));
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return failed();
      data += done, n -= static_cast<size_t>(done), offset += static_cast<uint64_t>(done);
    }
    return true;
  }
  bool truncate(uint64_t offset) override {
    if (::ftruncate(file_.fd(), static_cast<off_t>(offset)) != 0 ||
        ::lseek(file_.fd(), static_cast<off_t>(offset), SEEK_SET) < 0)
      return failed();
    return true;
  }
  const std::string& error() const { return error_; }

 private:
  bool failed() {
    error_ = std::strerror(errno);
    return false;
  }
  dos::AtomicFile& file_;
  std::string error_;
};

// A file to pack, read from its start; closed with the source.
class FileSource : public util::ByteSource {
 public:
  FileSource(int fd, uint64_t size) : file_(fd, size), range_(file_, 0, size) {}
  ~FileSource() override { ::close(file_.fd()); }
  size_t read(uint8_t* buf, size_t n) override { return range_.read(buf, n); }

 private:
  util::FileArchive file_;
  util::RangeSource range_;
};

class Packer {
 public:
  Packer(Context& ctx, ArchiveOutput& out) : ctx_(ctx), out_(out) {
    options_.header_level = ctx.inv.header_level;
  }

  // Packs `s` into the new archive; false (with a message) when the file cannot be read. The
  // file streams through: it is read a piece at a time, never held whole.
  bool pack(const Source& s, bool replacing) {
    if (!ctx_.inv.quiet)
      std::printf("%s %s", replacing ? "Replacing  :" : "Adding     :", shown(s.stored).c_str());
    std::fflush(stdout);
    std::string error;
    int fd = ::open(s.host_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      error = std::strerror(errno);
      if (fd >= 0) ::close(fd);
      if (ctx_.inv.quiet) std::printf("%s", shown(s.dos_path).c_str());
      std::printf(" : %s\n", error.c_str());
      return false;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // The first reading uses the file opened here; storing instead opens it again.
    std::unique_ptr<util::ByteSource> first = std::make_unique<FileSource>(fd, size);
    auto open_content = [&]() -> std::unique_ptr<util::ByteSource> {
      if (first) return std::move(first);
      int again = ::open(s.host_path.c_str(), O_RDONLY | O_CLOEXEC);
      if (again < 0) return nullptr;
      return std::make_unique<FileSource>(again, size);
    };
    lzh::Header meta;
    meta.path = s.stored;
    meta.dos_time = util::toDosTime(s.mtime).word();
    meta.has_dos_time = true;
    meta.unix_time = s.mtime;
    meta.dos_attributes = static_cast<uint8_t>(s.attributes);
    // A percentage for files that take a while, when someone is watching.
    lzh::PackOptions options = options_;
    if (!ctx_.inv.quiet && size > (1u << 20) && isatty(STDOUT_FILENO)) {
      std::string line =
          std::string(replacing ? "Replacing  : " : "Adding     : ") + shown(s.stored);
      options.encoder.progress = [line, shown_percent = -1](size_t done, size_t total) mutable {
        int percent =
            static_cast<int>(static_cast<double>(done) * 100 / static_cast<double>(total));
        if (percent == shown_percent) return;
        shown_percent = percent;
        std::printf("\r%s  %3d%%", line.c_str(), percent);
        std::fflush(stdout);
      };
    }
    lzh::Header written;
    if (!lzh::packMemberStream(meta, size, open_content, options, out_, error, &written)) {
      // The new archive could not be written: nothing more can go into it.
      if (error.empty()) {
        output_failed_ = true;
        error = out_.error().empty() ? "cannot write the archive" : out_.error();
      }
      if (ctx_.inv.quiet) std::printf("%s", shown(s.dos_path).c_str());
      std::printf(" : %s\n", error.c_str());
      return false;
    }
    if (!ctx_.inv.quiet) {
      double ratio =
          size == 0 ? 100.0
                    : 100.0 * static_cast<double>(written.packed_size) / static_cast<double>(size);
      if (options.encoder.progress)
        std::printf("\r%s %s",
                    replacing ? "Replacing  :" : "Adding     :", shown(s.stored).c_str());
      std::printf("  %s %5.1f%%\n", written.method.c_str(), ratio);
    }
    return true;
  }
  // True once writing the archive failed (a full disk), as against reading a file.
  bool outputFailed() const { return output_failed_; }

 private:
  Context& ctx_;
  bool output_failed_ = false;
  ArchiveOutput& out_;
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
                arc.scan.found ? arc.scan.damage().c_str() : "not an LZH archive");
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
    if (at >= 0)
      plan.replace_with[at] = static_cast<int>(i);
    else
      plan.append.push_back(i);
  }
  bool any = !plan.append.empty();
  for (int r : plan.replace_with) any |= r >= 0;
  if (!any) {
    std::printf("Nothing to update in %s\n", shown(arc.dos_name).c_str());
    return kExitOk;
  }
  std::printf("%s archive : %s\n", arc.exists ? "Updating" : "Creating",
              shown(arc.dos_name).c_str());
  dos::AtomicFile file(arc.host_path);
  ArchiveOutput out(file);
  Packer packer(ctx, out);
  std::vector<size_t> packed;
  int status = collector.leftOut() ? kExitSomeFailed : kExitOk;
  std::string error;
  bool ok = file.open(error);
  for (size_t i = 0; i < members.size() && ok; ++i) {
    const lzh::Header& m = members[i];
    int r = plan.replace_with[i];
    if (r >= 0 && packer.pack(sources[r], true)) {
      packed.push_back(static_cast<size_t>(r));
      continue;
    }
    if (r >= 0) status = kExitSomeFailed;
    if (packer.outputFailed()) {
      ok = false, error = out.error();
      break;
    }
    ok = copyRange(arc, m.header_offset, m.header_size + m.packed_size, file, error);
  }
  for (size_t i : plan.append) {
    if (!ok) break;
    if (packer.pack(sources[i], false))
      packed.push_back(i);
    else
      status = kExitSomeFailed;
    if (packer.outputFailed()) ok = false, error = out.error();
  }
  const uint8_t end_mark = 0;
  if (ok && !out.write(&end_mark, 1)) ok = false, error = out.error();
  if (!ok || !file.commit(error)) {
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

}  // namespace lzh::tool

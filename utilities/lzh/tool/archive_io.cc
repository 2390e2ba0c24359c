// Finding, reading and choosing from archives: what every command does first.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "doslib/atomic_file.h"
#include "doslib/cp437.h"
#include "doslib/wildcard.h"
#include "lharc.h"
#include "member_name.h"
#include "utilities/common/archive_source.h"

namespace lzh::tool {

std::string shown(const std::string& dos_text) { return dos::cp437ToUtf8(dos_text); }

bool loadArchive(Context& ctx, const std::string& dos_name, LoadedArchive& out) {
  dos::ResolvedPath where;
  int err = ctx.system.resolve(dos_name, where);
  if (err != 0) {
    std::printf("%s : %s\n", shown(dos_name).c_str(), std::string(dos::errorText(err)).c_str());
    return false;
  }
  out.dos_name = where.dos_path;
  out.host_path = where.host_path;
  out.exists = where.exists;
  if (!out.exists) return true;
  out.fd = ::open(out.host_path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (out.fd < 0 || ::fstat(out.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    std::printf("%s : %s\n", shown(out.dos_name).c_str(),
                out.fd >= 0 && !S_ISREG(st.st_mode) ? "not a file" : std::strerror(errno));
    return false;
  }
  out.size = static_cast<uint64_t>(st.st_size);
  out.scan = lzh::scanArchive(util::FileArchive(out.fd, out.size));
  return true;
}

LoadedArchive::~LoadedArchive() {
  if (fd >= 0) ::close(fd);
}

bool copyRange(const LoadedArchive& arc, uint64_t offset, uint64_t length, dos::AtomicFile& out,
               std::string& error) {
  const util::FileArchive archive(arc.fd, arc.size);
  util::RangeSource in(archive, offset, length);
  std::vector<uint8_t> buf(size_t{1} << 20);
  while (length > 0) {
    size_t got = in.read(buf.data(), buf.size());
    if (got == 0) {
      error = in.failed() ? std::strerror(errno) : "the archive changed while it was read";
      return false;
    }
    if (!out.write(buf.data(), got, error)) return false;
    length -= got;
  }
  return true;
}

bool refuseReadOnly(const LoadedArchive& arc) {
  struct stat st {};
  if (!arc.exists || stat(arc.host_path.c_str(), &st) != 0 || (st.st_mode & S_IWUSR) != 0)
    return false;
  std::printf("%s is read-only, not changed.\n", shown(arc.dos_name).c_str());
  return true;
}

bool refuseSelfExtractor(const LoadedArchive& arc) {
  if (!arc.exists || !arc.scan.found || arc.scan.start == 0) return false;
  std::printf(
      "%s is a self-extracting program, not changed.\n"
      "Change the .LZH it was made from and make it again with LHARC s.\n",
      shown(arc.dos_name).c_str());
  return true;
}

std::vector<std::string> archiveNames(Context& ctx, bool allow_wildcards) {
  std::string name = dos::withDefaultExtension(ctx.inv.archive, ".LZH");
  if (!dos::hasWildcards(name)) return {name};
  if (!allow_wildcards) {
    std::printf("Wildcards are not allowed in the archive name for this command\n");
    return {};
  }
  std::vector<dos::DirEntry> entries;
  int err = ctx.system.list(name, 0, entries);
  std::vector<std::string> names;
  std::string folder(name.substr(0, name.size() - dos::baseName(name).size()));
  for (const dos::DirEntry& e : entries)
    if (!(e.attributes & dos::kDirectory)) names.push_back(folder + e.name);
  if (names.empty())
    std::printf("%s : %s\n", shown(name).c_str(),
                std::string(dos::errorText(err ? err : dos::kFileNotFound)).c_str());
  return names;
}

bool selected(const std::vector<std::string>& specs, const lzh::Header& member) {
  if (specs.empty()) return true;
  std::string path = member.path;
  while (!path.empty() && path.back() == '\\') path.pop_back();
  for (const std::string& spec : specs) {
    bool whole = spec.find_first_of("\\/") != std::string::npos;
    std::string s = spec;
    for (char& c : s)
      if (c == '/') c = '\\';
    if (dos::matchesWildcard(s, whole ? path : lastComponent(path))) return true;
  }
  return false;
}

}  // namespace lzh::tool

#include "archive/host_archive_members.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

// The ARC and LZH libraries both name their header archive.h: each is reached by its own path.
#include "doslib/cp437.h"
#include "doslib/wildcard.h"
#include "utilities/arc/format/archive.h"
#include "utilities/common/crc16_arc.h"
#include "utilities/lzh/format/archive.h"
#include "utilities/zip/format/archive.h"

namespace tf {
namespace {

std::optional<std::string> readWhole(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file member as the archive describes it.
struct Member {
  std::string name;  // as stored (CP437)
  uint64_t size = 0;
  uint32_t crc = 0;  // CRC-32 (ZIP) or CRC-16/ARC (ARC, LZH)
};
using Members = std::vector<Member>;

std::optional<Members> zipMembers(const std::string& host_path) {
  zipkit::Archive archive;
  std::string error;
  if (archive.open(host_path, error) != zipkit::OpenError::kNone) return std::nullopt;
  Members members;
  for (const zipkit::ArchiveEntry& entry : archive.entries()) {
    if (!entry.isFolder()) members.push_back({dos::utf8ToCp437(entry.name), entry.size, entry.crc});
  }
  return members;
}

std::optional<Members> arcMembers(const std::string& bytes) {
  arc::ArchiveIndex index = arc::scanArchive(
      util::ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (index.problem != arc::ArchiveProblem::kNone) return std::nullopt;
  Members members;
  for (const arc::Entry& entry : index.entries) {
    members.push_back({entry.header.name, entry.header.original_size, entry.header.crc});
  }
  return members;
}

std::optional<Members> lzhMembers(const std::string& bytes) {
  lzh::ArchiveScan scan =
      lzh::scanArchive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!scan.found || !scan.error.empty()) return std::nullopt;
  Members members;
  for (const lzh::Header& member : scan.members) {
    if (!member.isDirectory() && member.has_crc) {
      members.push_back({member.path, member.original_size, member.crc});
    }
  }
  return members;
}

std::string extensionOf(std::string_view dos_path) {
  return dos::upperCase(dos_path.substr(dos_path.size() > 4 ? dos_path.size() - 4 : 0));
}

std::string lastName(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// The size and the check value of a file as an archive of `extension` keeps them.
std::optional<Member> fileCheck(const std::string& host_path, const std::string& extension) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return std::nullopt;
  Member file;
  uLong crc32_value = crc32(0, nullptr, 0);
  uint16_t crc16_value = 0;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    const auto got = static_cast<size_t>(in.gcount());
    file.size += got;
    if (extension == ".ZIP") {
      crc32_value =
          crc32(crc32_value, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(got));
    } else {
      crc16_value = util::crc16Arc(crc16_value, buffer, got);
    }
  }
  if (in.bad()) return std::nullopt;
  file.crc = extension == ".ZIP" ? static_cast<uint32_t>(crc32_value) : crc16_value;
  return file;
}

std::optional<Members> readMembers(dos::System& system, std::string_view dos_path) {
  dos::ResolvedPath resolved;
  if (system.resolve(dos_path, resolved) != 0 || !resolved.exists) return std::nullopt;
  const std::string extension = extensionOf(dos_path);
  if (extension == ".ZIP") return zipMembers(resolved.host_path);
  std::optional<std::string> bytes = readWhole(resolved.host_path);
  if (!bytes) return std::nullopt;
  if (extension == ".ARC") return arcMembers(*bytes);
  if (extension == ".LZH") return lzhMembers(*bytes);
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> HostArchiveMembers::memberNames(std::string_view dos_path) {
  std::optional<Members> members = readMembers(system_, dos_path);
  if (!members) return std::nullopt;
  std::vector<std::string> names;
  for (const Member& member : *members) names.push_back(member.name);
  return names;
}

bool HostArchiveMembers::holdsCopyOf(std::string_view archive_dos_path,
                                     std::string_view file_dos_path) {
  std::optional<Members> members = readMembers(system_, archive_dos_path);
  dos::ResolvedPath file;
  if (!members || system_.resolve(file_dos_path, file) != 0 || !file.exists) return false;
  std::optional<Member> check = fileCheck(file.host_path, extensionOf(archive_dos_path));
  if (!check) return false;
  const std::string name = dos::upperCase(lastName(file_dos_path));
  for (const Member& member : *members) {
    if (dos::upperCase(lastName(member.name)) == name && member.size == check->size &&
        member.crc == check->crc) {
      return true;
    }
  }
  return false;
}

}  // namespace tf

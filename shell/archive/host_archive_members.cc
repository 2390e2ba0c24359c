#include "archive/host_archive_members.h"

#include <fstream>
#include <iterator>

// The ARC and LZH libraries both name their header archive.h: each is reached by its own path.
#include "doslib/cp437.h"
#include "doslib/wildcard.h"
#include "utilities/arc/format/archive.h"
#include "utilities/lzh/format/archive.h"
#include "utilities/zip/format/archive.h"

namespace tf {
namespace {

std::optional<std::string> readWhole(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::vector<std::string>> zipNames(const std::string& host_path) {
  zipkit::Archive archive;
  std::string error;
  if (archive.open(host_path, error) != zipkit::OpenError::kNone) return std::nullopt;
  std::vector<std::string> names;
  for (const zipkit::ArchiveEntry& entry : archive.entries()) {
    if (!entry.isFolder()) names.push_back(dos::utf8ToCp437(entry.name));
  }
  return names;
}

std::optional<std::vector<std::string>> arcNames(const std::string& bytes) {
  arc::ArchiveIndex index = arc::scanArchive(
      util::ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (index.problem != arc::ArchiveProblem::kNone) return std::nullopt;
  std::vector<std::string> names;
  for (const arc::Entry& entry : index.entries) names.push_back(entry.header.name);
  return names;
}

std::optional<std::vector<std::string>> lzhNames(const std::string& bytes) {
  lzh::ArchiveScan scan =
      lzh::scanArchive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!scan.found || !scan.error.empty()) return std::nullopt;
  std::vector<std::string> names;
  for (const lzh::Header& member : scan.members) {
    if (!member.isDirectory()) names.push_back(member.path);
  }
  return names;
}

}  // namespace

std::optional<std::vector<std::string>> HostArchiveMembers::memberNames(std::string_view dos_path) {
  dos::ResolvedPath resolved;
  if (system_.resolve(dos_path, resolved) != 0 || !resolved.exists) return std::nullopt;
  std::string extension =
      dos::upperCase(dos_path.substr(dos_path.size() > 4 ? dos_path.size() - 4 : 0));
  if (extension == ".ZIP") return zipNames(resolved.host_path);
  std::optional<std::string> bytes = readWhole(resolved.host_path);
  if (!bytes) return std::nullopt;
  if (extension == ".ARC") return arcNames(*bytes);
  if (extension == ".LZH") return lzhNames(*bytes);
  return std::nullopt;
}

}  // namespace tf

#include "archive/host_archive_members.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "doslib/cp437.h"
#include "doslib/wildcard.h"
#include "utilities/arc/format/reader.h"
#include "utilities/common/archive_source.h"
#include "utilities/lzh/format/reader.h"
#include "utilities/zip/format/reader.h"

namespace tf {
namespace {

// A host file opened for reading, as an archive source, closed with it.
class OpenFile {
 public:
  explicit OpenFile(const std::string& host_path) {
    fd_ = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      bytes_ = std::make_unique<util::FileArchive>(fd_, static_cast<uint64_t>(st.st_size));
    }
  }
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  // Null when the file cannot be read.
  const util::FileArchive* bytes() const { return bytes_.get(); }

 private:
  int fd_ = -1;
  std::unique_ptr<util::FileArchive> bytes_;
};

// An archive read with the library of the format its extension names.
struct OpenArchive {
  std::unique_ptr<OpenFile> file;
  std::unique_ptr<util::ArchiveReader> reader;  // null when it cannot be read as one
};

std::string extensionOf(std::string_view dos_path) {
  return dos::upperCase(dos_path.substr(dos_path.size() > 4 ? dos_path.size() - 4 : 0));
}

OpenArchive openArchive(dos::System& system, std::string_view dos_path) {
  OpenArchive opened;
  dos::ResolvedPath resolved;
  if (system.resolve(dos_path, resolved) != 0 || !resolved.exists) return opened;
  opened.file = std::make_unique<OpenFile>(resolved.host_path);
  const util::ArchiveSource* bytes = opened.file->bytes();
  if (bytes == nullptr) return opened;
  const std::string extension = extensionOf(dos_path);
  std::string why;
  if (extension == ".ZIP") opened.reader = zipkit::openReader(*bytes, why);
  if (extension == ".ARC") opened.reader = arc::openReader(*bytes, 0, why);
  if (extension == ".LZH") opened.reader = lzh::openReader(*bytes, why);
  // A damaged archive is no archive to compare with: what it holds cannot be known.
  if (opened.reader && !opened.reader->damage().empty()) opened.reader.reset();
  return opened;
}

std::string lastName(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// Takes a member's data and compares it with a file's, a piece at a time.
class SameAsFile : public util::ByteSink {
 public:
  explicit SameAsFile(const util::ArchiveSource& file) : file_(file) {}
  bool write(const uint8_t* data, size_t n) override {
    uint8_t theirs[1 << 16];
    for (size_t done = 0; done < n;) {
      const size_t piece = std::min(n - done, sizeof theirs);
      if (file_.read(at_, theirs, piece) != piece || std::memcmp(theirs, data + done, piece) != 0)
        return false;
      at_ += piece;
      done += piece;
    }
    return true;
  }
  bool whole() const { return at_ == file_.size(); }

 private:
  const util::ArchiveSource& file_;
  uint64_t at_ = 0;
};

}  // namespace

std::optional<std::vector<std::string>> HostArchiveMembers::memberNames(std::string_view dos_path) {
  OpenArchive archive = openArchive(system_, dos_path);
  if (!archive.reader) return std::nullopt;
  std::vector<std::string> names;
  for (const util::Member& member : archive.reader->members()) {
    if (!member.folder) names.push_back(dos::utf8ToCp437(member.path));
  }
  return names;
}

bool HostArchiveMembers::holdsCopyOf(std::string_view archive_dos_path,
                                     std::string_view file_dos_path) {
  OpenArchive archive = openArchive(system_, archive_dos_path);
  dos::ResolvedPath file;
  if (!archive.reader || system_.resolve(file_dos_path, file) != 0 || !file.exists) return false;
  const OpenFile original(file.host_path);
  if (original.bytes() == nullptr) return false;
  const std::string name = dos::upperCase(lastName(file_dos_path));
  for (const util::Member& member : archive.reader->members()) {
    if (member.folder || member.size != original.bytes()->size() ||
        dos::upperCase(lastName(dos::utf8ToCp437(member.path))) != name) {
      continue;
    }
    // The member's own check (its CRC) and the bytes themselves.
    SameAsFile same(*original.bytes());
    if (archive.reader->unpack(member, same).status == util::UnpackStatus::kOk && same.whole())
      return true;
  }
  return false;
}

}  // namespace tf

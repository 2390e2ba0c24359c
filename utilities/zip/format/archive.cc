#include "archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "doslib/cp437.h"
#include "entry_name.h"
#include "records.h"
#include "utilities/common/little_endian.h"
#include "utilities/zip/format/method.h"

namespace zipkit {

bool ArchiveEntry::isFolder() const {
  if (name.empty()) return false;
  if (name.back() == '/' || name.back() == '\\') return true;
  return (external_attributes & 0x10) && size == 0 && !isSpecial() &&
         (host_system != kHostUnix || ((external_attributes >> 16) & S_IFMT) == 0 ||
          ((external_attributes >> 16) & S_IFMT) == S_IFDIR);
}

bool ArchiveEntry::isLink() const {
  return host_system == kHostUnix && ((external_attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool ArchiveEntry::isSpecial() const {
  if (host_system != kHostUnix) return false;
  unsigned type = (external_attributes >> 16) & S_IFMT;
  return type != 0 && type != S_IFREG && type != S_IFDIR;
}

unsigned ArchiveEntry::unixMode() const {
  return host_system == kHostUnix ? (external_attributes >> 16) & 0777 : 0;
}

Archive::~Archive() {
  if (archive_) zip_discard(archive_);
  if (fd_ >= 0) close(fd_);
}

namespace {

constexpr uint16_t kFlagMaskedLocal = 0x2000;  // set when the central directory is encrypted

// Whether the local header at `offset` says its values are masked, as they are only when the
// central directory is encrypted (PKWARE's strong encryption, which we cannot read).
bool hasMaskedLocalHeader(const util::ArchiveSource& archive, uint64_t offset) {
  uint8_t header[8];
  return archive.read(offset, header, sizeof header) == sizeof header &&
         std::memcmp(header, "PK\3\4", 4) == 0 && (util::readLe16(header + 6) & kFlagMaskedLocal);
}

// A window of an archive as libzip reads it: a seekable source of `length` bytes from `start`.
struct Window {
  const util::ArchiveSource* archive = nullptr;
  uint64_t start = 0;
  uint64_t length = 0;
  uint64_t at = 0;
  zip_error_t error;
};

zip_int64_t readWindow(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  Window& w = *static_cast<Window*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_READ: {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(length, w.length - w.at));
      const size_t got = w.archive->read(w.start + w.at, static_cast<uint8_t*>(data), want);
      if (got < want && w.archive->failed()) {
        zip_error_set(&w.error, ZIP_ER_READ, EIO);
        return -1;
      }
      w.at += got;
      return static_cast<zip_int64_t>(got);
    }
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to = zip_source_seek_compute_offset(w.at, w.length, data, length, &w.error);
      if (to < 0) return -1;
      w.at = static_cast<uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(w.at);
    case ZIP_SOURCE_STAT: {
      zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &w.error);
      if (st == nullptr) return -1;
      zip_stat_init(st);
      st->size = w.length;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof *st;
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&w.error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&w.error);
      delete &w;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(
          ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
          ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&w.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// Entries whose data would overlap another's: several directory records sharing one local
// record are a ZIP bomb (a few kilobytes that write gigabytes). Offsets as recorded.
bool hasOverlappingEntries(const Directory& directory) {
  std::vector<std::pair<uint64_t, uint64_t>> spans;  // local offset, smallest end
  for (const EntryRecord& record : directory.entries) {
    spans.emplace_back(record.local_offset,
                       record.local_offset + kLocalHeaderSize + record.compressed_size);
  }
  std::sort(spans.begin(), spans.end());
  const uint64_t directory_start =
      static_cast<uint64_t>(static_cast<int64_t>(directory.directory_offset) - directory.prefix);
  for (size_t i = 0; i < spans.size(); ++i) {
    uint64_t next = i + 1 < spans.size() ? spans[i + 1].first : directory_start;
    if (spans[i].second > next) return true;
  }
  return false;
}

// A 32-bit size or offset at its maximum says "see the ZIP64 field"; without one the record
// is damaged (libzip would read on as if the entry were missing).
bool hasFullFieldWithoutZip64(const Directory& directory) {
  for (const EntryRecord& record : directory.entries) {
    bool full =
        record.size == kMax32 || record.compressed_size == kMax32 || record.local_offset == kMax32;
    if (full && !record.zip64_extra) return true;
  }
  return false;
}

// What our own reading of the directory finds wrong, or "" when nothing.
std::string damageIn(const Directory& directory) {
  if (hasFullFieldWithoutZip64(directory)) {
    return "a size or offset of 0xFFFFFFFF without its ZIP64 field";
  }
  if (hasOverlappingEntries(directory)) return "entries overlap one another (a ZIP bomb)";
  return "";
}

// The damage our own reader names in an archive libzip would not open, or "": libzip's own
// words for such records ("No such file") say nothing of what is wrong.
std::string damageFoundByOurReader(const util::ArchiveSource& archive) {
  Directory directory;
  std::string ignored;
  return readDirectory(archive, directory, ignored) ? damageIn(directory) : "";
}

}  // namespace

OpenError Archive::open(const std::string& host_path, std::string& error) {
  fd_ = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) {
    error = std::strerror(errno);
    return errno == ENOENT ? OpenError::kNotFound : OpenError::kUnreadable;
  }
  if (S_ISDIR(st.st_mode)) {
    error = std::strerror(EISDIR);
    return OpenError::kUnreadable;
  }
  file_ = std::make_unique<util::FileArchive>(fd_, static_cast<uint64_t>(st.st_size));
  return open(*file_, error);
}

zip_t* Archive::openWindow(uint64_t start, uint64_t length, zip_error_t& error) const {
  auto* window = new Window;
  window->archive = source_;
  window->start = start;
  window->length = length;
  zip_error_init(&window->error);
  zip_source_t* source = zip_source_function_create(readWindow, window, &error);
  if (source == nullptr) {
    zip_error_fini(&window->error);
    delete window;
    return nullptr;
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) zip_source_free(source);
  return archive;
}

OpenError Archive::open(const util::ArchiveSource& archive, std::string& error) {
  source_ = &archive;
  zip_error_t err;
  zip_error_init(&err);
  archive_ = openWindow(0, archive.size(), err);
  const int code = zip_error_code_zip(&err);
  error = zip_error_strerror(&err);
  zip_error_fini(&err);
  if (!archive_) {
    if (code == ZIP_ER_MULTIDISK) {
      error = "an archive split over several disks, which is not supported";
      return OpenError::kUnsupported;
    }
    if (code == ZIP_ER_OPEN || code == ZIP_ER_READ) return OpenError::kUnreadable;
    if (std::string why = damageFoundByOurReader(archive); !why.empty()) {
      error = why;
      return OpenError::kDamaged;
    }
    if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS) {
      const std::string libzip_says = error;
      OpenError shifted = openShifted(error);
      if (shifted != OpenError::kNotZip || code == ZIP_ER_NOZIP) return shifted;
      error = libzip_says;
      return OpenError::kDamaged;
    }
    return OpenError::kDamaged;
  }
  return loadEntries(error);
}

// The archive did not open where it lies: data in front of it may have moved its offsets, or
// padding after it hidden its end record.
OpenError Archive::openShifted(std::string& error) {
  Directory directory;
  std::string reason;
  if (!readDirectory(*source_, directory, reason)) {
    if (hasMaskedLocalHeader(*source_, 0)) {
      error = "its directory is encrypted, which is not supported";
      return OpenError::kUnsupported;
    }
    if (reason == "not a ZIP file") return OpenError::kNotZip;
    error = reason;
    return OpenError::kDamaged;
  }
  if (directory.prefix < 0) {
    error = "the directory's offsets point past its place";
    return OpenError::kDamaged;
  }
  auto shift = static_cast<uint64_t>(directory.prefix);
  uint64_t first_local = shift;
  if (!directory.entries.empty()) first_local += directory.entries.front().local_offset;
  if (hasMaskedLocalHeader(*source_, first_local)) {
    error = "its directory is encrypted, which is not supported";
    return OpenError::kUnsupported;
  }
  if (shift == 0 && directory.archive_end == source_->size()) return OpenError::kNotZip;
  zip_error_t err;
  zip_error_init(&err);
  archive_ = openWindow(shift, directory.archive_end - shift, err);
  if (!archive_) {
    error = zip_error_strerror(&err);
    zip_error_fini(&err);
    return OpenError::kDamaged;
  }
  zip_error_fini(&err);
  shift_ = shift;
  return loadEntries(error);
}

OpenError Archive::loadEntries(std::string& error) {
  // The flag bits (deflate level, UTF-8) are only in the central directory itself.
  Directory directory;
  std::string ignored;
  bool have_directory = readDirectory(*source_, directory, ignored);
  zip_int64_t count = zip_get_num_entries(archive_, 0);
  if (have_directory && directory.entries.size() == static_cast<size_t>(count)) {
    error = damageIn(directory);
    if (!error.empty()) return OpenError::kDamaged;
  } else {
    have_directory = false;
  }
  error.clear();
  std::set<std::string> names;
  for (zip_int64_t i = 0; i < count; ++i) {
    auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    const char* name = zip_get_name(archive_, index, ZIP_FL_ENC_GUESS);
    if (!name || zip_stat_index(archive_, index, 0, &st) != 0) {
      error = zip_strerror(archive_);
      return OpenError::kDamaged;
    }
    ArchiveEntry entry;
    entry.index = index;
    zip_file_get_external_attributes(archive_, index, 0, &entry.host_system,
                                     &entry.external_attributes);
    if (have_directory) entry.flags = directory.entries[index].flags;
    entry.name = hostFormOfName(name, zip_get_name(archive_, index, ZIP_FL_ENC_RAW),
                                entry.host_system, entry.flags);
    entry.size = st.size;
    entry.compressed_size = st.comp_size;
    entry.method = st.comp_method;
    entry.crc = st.crc;
    entry.mtime = st.mtime;
    entry.encrypted =
        (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    entry.aes_without_crc = entry.encrypted && st.encryption_method != ZIP_EM_TRAD_PKWARE &&
                            entry.crc == 0 && entry.size > 0;
    entry.duplicate = !names.insert(entry.name).second;
    entries_.push_back(std::move(entry));
  }
  return OpenError::kNone;
}

std::string Archive::whyUnreadable(size_t position) const {
  const ArchiveEntry& entry = entries_[position];
  if (!zipkit::format::findMethod(entry.method)) {
    return "compression method " + std::to_string(entry.method) + " (" +
           zipkit::format::methodName(entry.method) + ") is not supported";
  }
  if (!entry.encrypted) return "";
  if (password_.empty()) return "encrypted, and no password given";
  zip_file_t* file =
      zip_fopen_index_encrypted(archive_, entry.index, ZIP_FL_COMPRESSED, password_.c_str());
  if (file) {
    zip_fclose(file);
    return "";
  }
  zip_error_t* err = zip_get_error(archive_);
  if (zip_error_code_zip(err) == ZIP_ER_WRONGPASSWD) return "wrong password";
  if (zip_error_code_zip(err) == ZIP_ER_ENCRNOTSUPP) return "encryption method not supported";
  return zip_strerror(archive_);
}

zip_file_t* Archive::openData(const ArchiveEntry& entry, bool raw, std::string& error) const {
  zip_flags_t flags = raw ? ZIP_FL_COMPRESSED : 0;
  zip_file_t* file =
      entry.encrypted ? zip_fopen_index_encrypted(archive_, entry.index, flags, password_.c_str())
                      : zip_fopen_index(archive_, entry.index, flags);
  if (!file) error = zip_strerror(archive_);
  return file;
}

namespace {

constexpr size_t kReadPiece = 1 << 16;

// An entry's packed bytes as libzip hands them over (decrypted).
class PackedData : public util::ByteSource {
 public:
  explicit PackedData(zip_file_t* file) : file_(file) {}
  size_t read(uint8_t* out, size_t n) override {
    if (failed_) return 0;
    const zip_int64_t got = zip_fread(file_, out, n);
    if (got < 0) failed_ = true;
    return got > 0 ? static_cast<size_t>(got) : 0;
  }
  bool failed() const override { return failed_; }

 private:
  zip_file_t* file_;
  bool failed_ = false;
};

uint32_t crc32Step(uint32_t crc, const uint8_t* data, size_t size) {
  return static_cast<uint32_t>(crc32_z(crc, data, size));
}

}  // namespace

Archive::ReadStatus Archive::read(zip_uint64_t index, util::ByteSink& sink,
                                  std::string& error) const {
  const ArchiveEntry& entry = entries_[index];
  const zipkit::format::Method* method = zipkit::format::findMethod(entry.method);
  if (!method) {
    error = whyUnreadable(index);
    return ReadStatus::kDamaged;
  }
  // libzip would take an AES entry without a CRC for a damaged one.
  if (!method->libzip_reads || entry.aes_without_crc) return readOwnMethod(entry, sink, error);
  zip_file_t* file = openData(entry, false, error);
  if (!file) return ReadStatus::kDamaged;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kReadPiece]);
  ReadStatus status = ReadStatus::kOk;
  for (;;) {
    zip_int64_t n = zip_fread(file, buffer.get(), kReadPiece);
    if (n < 0) {
      error = zip_file_strerror(file);
      status = ReadStatus::kDamaged;
      break;
    }
    if (n == 0) break;
    if (!sink.write(buffer.get(), static_cast<size_t>(n))) {
      status = ReadStatus::kSinkFailed;
      break;
    }
  }
  zip_fclose(file);
  return status;
}

// The methods libzip does not decode: libzip hands over the packed bytes (decrypted), our
// format layer decodes them, and the length and CRC are checked here.
Archive::ReadStatus Archive::readOwnMethod(const ArchiveEntry& entry, util::ByteSink& sink,
                                           std::string& error) const {
  zip_file_t* file = openData(entry, true, error);
  if (!file) return ReadStatus::kDamaged;
  PackedData packed(file);
  util::ByteReader input(packed);
  util::BoundedOutput output(entry.size, crc32Step, &sink);
  zipkit::format::EntryShape shape{entry.method, entry.flags, entry.size};
  std::string problem = zipkit::format::findMethod(entry.method)->decode(input, output, shape);
  output.finish();
  if (packed.failed()) problem = zip_file_strerror(file);
  zip_fclose(file);
  if (output.writeFailed()) return ReadStatus::kSinkFailed;
  if (problem.empty() && output.count() != entry.size) problem = "the data ends early";
  if (problem.empty() && !entry.aes_without_crc && output.crc() != entry.crc) problem = "CRC error";
  if (problem.empty()) return ReadStatus::kOk;
  error = problem;
  return ReadStatus::kDamaged;
}

std::string methodName(uint16_t method, uint16_t flags) {
  static const char kDeflateLevels[] = {'N', 'X', 'F', 'S'};
  if (method == 8) return std::string("Deflat") + kDeflateLevels[(flags >> 1) & 3];
  return zipkit::format::methodName(method);
}

std::string methodVerb(uint16_t method) {
  const zipkit::format::Method* found = zipkit::format::findMethod(method);
  return found ? std::string(found->verb) : "Extracting";
}

}  // namespace zipkit

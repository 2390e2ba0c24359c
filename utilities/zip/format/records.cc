#include "records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "utilities/common/little_endian.h"

namespace zipkit {

uint16_t deflateLevelFlags(int level) {
  if (level >= 8) return 0x2;  // maximum (X)
  if (level >= 3) return 0x0;  // normal (N)
  if (level == 2) return 0x4;  // fast (F)
  return 0x6;                  // super fast (S)
}

namespace {

constexpr uint16_t kZip64Tag = 0x0001;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;

uint32_t field32(uint64_t value, bool in_zip64) {
  return in_zip64 ? static_cast<uint32_t>(kMax32) : static_cast<uint32_t>(value);
}

// The fields the local and central headers share, from "version needed" to the name length.
// `zip64_sizes` puts both sizes in the extra field instead; `extra` follows the name.
void commonFields(std::string& out, const EntryRecord& entry, bool zip64_sizes, bool zip64,
                  const std::string& extra) {
  util::appendLe16(out, zip64 ? 45 : entry.method == kMethodStored ? 10 : 20);
  util::appendLe16(out, entry.flags);
  util::appendLe16(out, entry.method);
  util::appendLe16(out, entry.dos_time);
  util::appendLe16(out, entry.dos_date);
  util::appendLe32(out, entry.crc);
  util::appendLe32(out, field32(entry.compressed_size, zip64_sizes));
  util::appendLe32(out, field32(entry.size, zip64_sizes));
  util::appendLe16(out, static_cast<uint16_t>(entry.name.size()));
  util::appendLe16(out, static_cast<uint16_t>(extra.size()));
}

std::string zip64Extra(const std::vector<uint64_t>& values) {
  if (values.empty()) return "";
  std::string extra;
  util::appendLe16(extra, kZip64Tag);
  util::appendLe16(extra, static_cast<uint16_t>(values.size() * 8));
  for (uint64_t value : values) util::appendLe64(extra, value);
  return extra;
}

}  // namespace

std::string localHeader(const EntryRecord& entry) {
  std::string extra = entry.zip64_local ? zip64Extra({entry.size, entry.compressed_size}) : "";
  std::string out;
  util::appendLe32(out, kLocalSignature);
  commonFields(out, entry, entry.zip64_local, entry.zip64_local, extra);
  return out + entry.name + extra;
}

std::string centralHeader(const EntryRecord& entry) {
  bool sizes = entry.zip64_local || entry.size >= kMax32 || entry.compressed_size >= kMax32;
  bool offset = entry.local_offset >= kMax32;
  std::vector<uint64_t> values;
  if (sizes) values = {entry.size, entry.compressed_size};
  if (offset) values.push_back(entry.local_offset);
  std::string extra = zip64Extra(values);
  std::string out;
  util::appendLe32(out, kCentralSignature);
  util::appendLe16(out, static_cast<uint16_t>((entry.made_by & 0xff00) |
                                              (extra.empty() ? entry.made_by & 0xff : 45)));
  commonFields(out, entry, sizes, !extra.empty(), extra);
  util::appendLe16(out, 0);  // comment length
  util::appendLe16(out, 0);  // disk number
  util::appendLe16(out, 0);  // internal attributes
  util::appendLe32(out, entry.external_attributes);
  util::appendLe32(out, field32(entry.local_offset, offset));
  return out + entry.name + extra;
}

std::string endRecord(uint64_t entries, uint64_t directory_size, uint64_t directory_offset) {
  bool zip64 = entries >= 0xffff || directory_size >= kMax32 || directory_offset >= kMax32;
  std::string out;
  if (zip64) {
    util::appendLe32(out, kZip64EndSignature);
    util::appendLe64(out, 44);  // the size of the rest of this record
    util::appendLe16(out, 45);
    util::appendLe16(out, 45);
    util::appendLe32(out, 0);
    util::appendLe32(out, 0);
    util::appendLe64(out, entries);
    util::appendLe64(out, entries);
    util::appendLe64(out, directory_size);
    util::appendLe64(out, directory_offset);
    util::appendLe32(out, kZip64LocatorSignature);
    util::appendLe32(out, 0);
    util::appendLe64(out, directory_offset + directory_size);  // where the ZIP64 end record starts
    util::appendLe32(out, 1);
  }
  util::appendLe32(out, kEndSignature);
  util::appendLe16(out, 0);
  util::appendLe16(out, 0);
  util::appendLe16(out, static_cast<uint16_t>(zip64 ? 0xffff : entries));
  util::appendLe16(out, static_cast<uint16_t>(zip64 ? 0xffff : entries));
  util::appendLe32(out, field32(directory_size, zip64));
  util::appendLe32(out, field32(directory_offset, zip64));
  util::appendLe16(out, 0);
  return out;
}

namespace {

// The last end record in `tail` whose comment length reaches exactly to the end.
bool findEndRecord(std::string_view tail, size_t& at) {
  if (tail.size() < kEndRecordSize) return false;
  for (size_t i = tail.size() - kEndRecordSize + 1; i-- > 0;) {
    if (util::readLe32(tail, i) == kEndSignature &&
        i + kEndRecordSize + util::readLe16(tail, i + 20) == tail.size()) {
      at = i;
      return true;
    }
    if (tail.size() - i > kEndRecordSize + 0xffff) break;
  }
  return false;
}

bool parseCentralRecord(std::string_view tail, size_t& at, size_t end, EntryRecord& entry) {
  if (at + kCentralHeaderSize > end || util::readLe32(tail, at) != kCentralSignature) return false;
  entry.made_by = util::readLe16(tail, at + 4);
  entry.flags = util::readLe16(tail, at + 8);
  entry.method = util::readLe16(tail, at + 10);
  entry.dos_time = util::readLe16(tail, at + 12);
  entry.dos_date = util::readLe16(tail, at + 14);
  entry.crc = util::readLe32(tail, at + 16);
  entry.compressed_size = util::readLe32(tail, at + 20);
  entry.size = util::readLe32(tail, at + 24);
  size_t name_length = util::readLe16(tail, at + 28);
  size_t rest = name_length + util::readLe16(tail, at + 30) + util::readLe16(tail, at + 32);
  entry.external_attributes = util::readLe32(tail, at + 38);
  entry.local_offset = util::readLe32(tail, at + 42);
  if (at + kCentralHeaderSize + rest > end) return false;
  entry.name = std::string(tail.substr(at + kCentralHeaderSize, name_length));
  std::string_view extra =
      tail.substr(at + kCentralHeaderSize + name_length, util::readLe16(tail, at + 30));
  for (size_t field = 0; field + 4 <= extra.size(); field += 4 + util::readLe16(extra, field + 2)) {
    if (util::readLe16(extra, field) != kZip64Tag) continue;
    entry.zip64_extra = true;
    // The 64-bit values of the fields that are full, in this order, as far as they are there.
    std::string_view values = extra.substr(field + 4, util::readLe16(extra, field + 2));
    size_t next = 0;
    for (uint64_t* value : {&entry.size, &entry.compressed_size, &entry.local_offset}) {
      if (*value != kMax32 || next + 8 > values.size()) continue;
      *value = util::readLe64(values, next);
      next += 8;
    }
  }
  at += kCentralHeaderSize + rest;
  return true;
}

// The ZIP64 end record just before its locator, which is just before the end record at
// `end_at`: the real count, size and offset of the directory. False when it is not there.
bool readZip64End(std::string_view tail, size_t end_at, size_t& record_at, uint64_t& count,
                  uint64_t& size, uint64_t& offset) {
  constexpr size_t kLocatorSize = 20, kRecordSize = 56;
  if (end_at < kLocatorSize + kRecordSize) return false;
  size_t locator = end_at - kLocatorSize;
  record_at = locator - kRecordSize;
  if (util::readLe32(tail, locator) != kZip64LocatorSignature ||
      util::readLe32(tail, record_at) != kZip64EndSignature)
    return false;
  count = util::readLe64(tail, record_at + 32);
  size = util::readLe64(tail, record_at + 40);
  offset = util::readLe64(tail, record_at + 48);
  return true;
}

}  // namespace

bool parseDirectory(std::string_view tail, uint64_t file_size, Directory& out, std::string& error) {
  size_t end_at = 0;
  if (!findEndRecord(tail, end_at)) {
    error = "not a ZIP file";
    return false;
  }
  uint64_t tail_start = file_size - tail.size();
  uint64_t count = util::readLe16(tail, end_at + 10);
  out.directory_size = util::readLe32(tail, end_at + 12);
  uint64_t recorded = util::readLe32(tail, end_at + 16);
  size_t directory_end = end_at;
  out.zip64 = false;
  if (recorded == 0xffffffff || count == 0xffff || out.directory_size == 0xffffffff) {
    if (!readZip64End(tail, end_at, directory_end, count, out.directory_size, recorded)) {
      error = "damaged ZIP64 end record";
      return false;
    }
    out.zip64 = true;
  }
  out.end_offset = tail_start + end_at;
  if (out.directory_size > directory_end) {
    // Perhaps only larger than `tail`: where it would start, for a second look.
    out.directory_offset = tail_start + directory_end -
                           std::min<uint64_t>(out.directory_size, tail_start + directory_end);
    error = "damaged central directory";
    return false;
  }
  size_t at = directory_end - static_cast<size_t>(out.directory_size);
  out.directory_offset = tail_start + at;
  out.prefix = static_cast<int64_t>(out.directory_offset) - static_cast<int64_t>(recorded);
  out.entries.clear();
  out.record_offsets.clear();
  for (uint64_t i = 0; i < count; ++i) {
    out.record_offsets.push_back(tail_start + at);
    EntryRecord entry;
    if (!parseCentralRecord(tail, at, directory_end, entry)) {
      error = "damaged central directory";
      return false;
    }
    out.entries.push_back(std::move(entry));
  }
  return true;
}

namespace {

bool readRange(const util::ArchiveSource& archive, uint64_t offset, size_t length,
               std::string& data) {
  data.resize(length);
  return archive.read(offset, reinterpret_cast<uint8_t*>(data.data()), length) == length;
}

// Parses the directory of the end record at `end_at`: the bytes from the directory's start to
// the end of the record's comment are read and handed to parseDirectory, as if the file ended
// there. False when they are no directory.
bool parseAt(const util::ArchiveSource& archive, uint64_t end_at, Directory& out,
             std::string& error) {
  std::string record;
  if (!readRange(archive, end_at, kEndRecordSize, record)) return false;
  const uint64_t archive_end = end_at + kEndRecordSize + util::readLe16(record, 20);
  if (archive_end > archive.size()) return false;
  // The first look takes what an ordinary directory fits in; a larger one is read again from
  // its start.
  uint64_t from = end_at - std::min<uint64_t>(end_at, kEndRecordSize + 0xffff);
  std::string tail;
  for (int look = 0; look < 2; ++look) {
    if (!readRange(archive, from, static_cast<size_t>(archive_end - from), tail)) return false;
    if (parseDirectory(tail, archive_end, out, error)) {
      out.archive_end = archive_end;
      return true;
    }
    if (error != "damaged central directory" || out.directory_offset >= from) return false;
    from = out.directory_offset;
  }
  return false;
}

}  // namespace

bool readDirectory(const util::ArchiveSource& archive, Directory& out, std::string& error) {
  constexpr size_t kBlock = size_t{1} << 20;
  const uint64_t size = archive.size();
  std::string block, first_damage;
  // Blocks from the end, each overlapping the next by a signature's length less one.
  for (uint64_t block_end = size; block_end >= 4;) {
    const uint64_t block_start = block_end - std::min<uint64_t>(block_end, kBlock);
    if (!readRange(archive, block_start, static_cast<size_t>(block_end - block_start), block)) {
      error = "cannot read the archive";
      return false;
    }
    for (size_t i = block.size() - 3; i-- > 0;) {
      if (util::readLe32(block, i) != kEndSignature) continue;
      std::string why;
      if (parseAt(archive, block_start + i, out, why)) return true;
      if (first_damage.empty() && why != "not a ZIP file") first_damage = why;
    }
    if (block_start == 0) break;
    block_end = block_start + 3;
  }
  error = first_damage.empty() ? "not a ZIP file" : first_damage;
  return false;
}

bool readDirectory(const std::string& host_path, Directory& out, std::string& error) {
  int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  const bool ok =
      readDirectory(util::FileArchive(fd, static_cast<uint64_t>(st.st_size)), out, error);
  close(fd);
  return ok;
}

}  // namespace zipkit

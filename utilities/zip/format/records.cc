#include "records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zipkit {

void put16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, uint32_t value) {
  put16(out, static_cast<uint16_t>(value & 0xffff));
  put16(out, static_cast<uint16_t>(value >> 16));
}

void put64(std::string& out, uint64_t value) {
  put32(out, static_cast<uint32_t>(value & 0xffffffffu));
  put32(out, static_cast<uint32_t>(value >> 32));
}

uint16_t get16(std::string_view data, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1])
                                                                    << 8);
}

uint32_t get32(std::string_view data, size_t at) {
  return get16(data, at) | static_cast<uint32_t>(get16(data, at + 2)) << 16;
}

uint64_t get64(std::string_view data, size_t at) {
  return get32(data, at) | static_cast<uint64_t>(get32(data, at + 4)) << 32;
}

void toDosTime(std::time_t when, uint16_t& dos_time, uint16_t& dos_date) {
  std::tm local{};
  localtime_r(&when, &local);
  if (local.tm_year < 80) {  // DOS dates start in 1980
    local = std::tm{};
    local.tm_year = 80;
    local.tm_mday = 1;
  }
  if (local.tm_year > 207) local.tm_year = 207;
  dos_time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  dos_date =
      static_cast<uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

std::time_t fromDosTime(uint16_t dos_time, uint16_t dos_date) {
  std::tm local{};
  local.tm_year = (dos_date >> 9) + 80;
  local.tm_mon = std::max(((dos_date >> 5) & 15) - 1, 0);
  local.tm_mday = std::max(dos_date & 31, 1);
  local.tm_hour = dos_time >> 11;
  local.tm_min = (dos_time >> 5) & 63;
  local.tm_sec = (dos_time & 31) * 2;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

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
  put16(out, zip64 ? 45 : entry.method == kMethodStored ? 10 : 20);
  put16(out, entry.flags);
  put16(out, entry.method);
  put16(out, entry.dos_time);
  put16(out, entry.dos_date);
  put32(out, entry.crc);
  put32(out, field32(entry.compressed_size, zip64_sizes));
  put32(out, field32(entry.size, zip64_sizes));
  put16(out, static_cast<uint16_t>(entry.name.size()));
  put16(out, static_cast<uint16_t>(extra.size()));
}

std::string zip64Extra(const std::vector<uint64_t>& values) {
  if (values.empty()) return "";
  std::string extra;
  put16(extra, kZip64Tag);
  put16(extra, static_cast<uint16_t>(values.size() * 8));
  for (uint64_t value : values) put64(extra, value);
  return extra;
}

}  // namespace

std::string localHeader(const EntryRecord& entry) {
  std::string extra = entry.zip64_local ? zip64Extra({entry.size, entry.compressed_size}) : "";
  std::string out;
  put32(out, kLocalSignature);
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
  put32(out, kCentralSignature);
  put16(out, static_cast<uint16_t>((entry.made_by & 0xff00) |
                                   (extra.empty() ? entry.made_by & 0xff : 45)));
  commonFields(out, entry, sizes, !extra.empty(), extra);
  put16(out, 0);  // comment length
  put16(out, 0);  // disk number
  put16(out, 0);  // internal attributes
  put32(out, entry.external_attributes);
  put32(out, field32(entry.local_offset, offset));
  return out + entry.name + extra;
}

std::string endRecord(uint64_t entries, uint64_t directory_size, uint64_t directory_offset) {
  bool zip64 = entries >= 0xffff || directory_size >= kMax32 || directory_offset >= kMax32;
  std::string out;
  if (zip64) {
    put32(out, kZip64EndSignature);
    put64(out, 44);  // the size of the rest of this record
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, entries);
    put64(out, entries);
    put64(out, directory_size);
    put64(out, directory_offset);
    put32(out, kZip64LocatorSignature);
    put32(out, 0);
    put64(out, directory_offset + directory_size);  // where the ZIP64 end record starts
    put32(out, 1);
  }
  put32(out, kEndSignature);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<uint16_t>(zip64 ? 0xffff : entries));
  put16(out, static_cast<uint16_t>(zip64 ? 0xffff : entries));
  put32(out, field32(directory_size, zip64));
  put32(out, field32(directory_offset, zip64));
  put16(out, 0);
  return out;
}

namespace {

// The last end record in `tail` whose comment length reaches exactly to the end.
bool findEndRecord(std::string_view tail, size_t& at) {
  if (tail.size() < kEndRecordSize) return false;
  for (size_t i = tail.size() - kEndRecordSize + 1; i-- > 0;) {
    if (get32(tail, i) == kEndSignature &&
        i + kEndRecordSize + get16(tail, i + 20) == tail.size()) {
      at = i;
      return true;
    }
    if (tail.size() - i > kEndRecordSize + 0xffff) break;
  }
  return false;
}

bool parseCentralRecord(std::string_view tail, size_t& at, size_t end, EntryRecord& entry) {
  if (at + kCentralHeaderSize > end || get32(tail, at) != kCentralSignature) return false;
  entry.made_by = get16(tail, at + 4);
  entry.flags = get16(tail, at + 8);
  entry.method = get16(tail, at + 10);
  entry.dos_time = get16(tail, at + 12);
  entry.dos_date = get16(tail, at + 14);
  entry.crc = get32(tail, at + 16);
  entry.compressed_size = get32(tail, at + 20);
  entry.size = get32(tail, at + 24);
  size_t name_length = get16(tail, at + 28);
  size_t rest = name_length + get16(tail, at + 30) + get16(tail, at + 32);
  entry.external_attributes = get32(tail, at + 38);
  entry.local_offset = get32(tail, at + 42);
  if (at + kCentralHeaderSize + rest > end) return false;
  entry.name = std::string(tail.substr(at + kCentralHeaderSize, name_length));
  std::string_view extra = tail.substr(at + kCentralHeaderSize + name_length, get16(tail, at + 30));
  for (size_t field = 0; field + 4 <= extra.size(); field += 4 + get16(extra, field + 2)) {
    if (get16(extra, field) != kZip64Tag) continue;
    entry.zip64_extra = true;
    // The 64-bit values of the fields that are full, in this order, as far as they are there.
    std::string_view values = extra.substr(field + 4, get16(extra, field + 2));
    size_t next = 0;
    for (uint64_t* value : {&entry.size, &entry.compressed_size, &entry.local_offset}) {
      if (*value != kMax32 || next + 8 > values.size()) continue;
      *value = get64(values, next);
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
  if (get32(tail, locator) != kZip64LocatorSignature ||
      get32(tail, record_at) != kZip64EndSignature)
    return false;
  count = get64(tail, record_at + 32);
  size = get64(tail, record_at + 40);
  offset = get64(tail, record_at + 48);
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
  uint64_t count = get16(tail, end_at + 10);
  out.directory_size = get32(tail, end_at + 12);
  uint64_t recorded = get32(tail, end_at + 16);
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

bool readRange(int fd, uint64_t offset, size_t length, std::string& data) {
  data.resize(length);
  size_t done = 0;
  while (done < length) {
    ssize_t n = pread(fd, data.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool readDirectory(const std::string& host_path, Directory& out, std::string& error) {
  int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  auto size = static_cast<uint64_t>(st.st_size);
  size_t first = static_cast<size_t>(std::min<uint64_t>(size, kEndRecordSize + 0xffff));
  std::string tail;
  bool ok = readRange(fd, size - first, first, tail) && parseDirectory(tail, size, out, error);
  // A directory larger than the first look: read again from its start.
  if (!ok && error == "damaged central directory" && out.directory_offset < size - first) {
    uint64_t from = out.directory_offset;
    ok = readRange(fd, from, static_cast<size_t>(size - from), tail) &&
         parseDirectory(tail, size, out, error);
  }
  close(fd);
  if (!ok && error.empty()) error = "cannot read the archive";
  return ok;
}

}  // namespace zipkit

// The ZIP container as this program writes and inspects it: header records, DOS dates, and a
// reader for the central directory (used to patch offsets and to learn the flag bits that libzip
// keeps to itself).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/common/archive_source.h"

namespace zipkit {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndRecordSize = 22;

constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kFlagUtf8 = 0x0800;  // the name is UTF-8 rather than CP437
constexpr uint8_t kHostDos = 0;
constexpr uint8_t kHostUnix = 3;

// What the container says about one entry, in the form both headers need.
struct EntryRecord {
  std::string name;       // as stored: '/' separated, UTF-8 when kFlagUtf8 is set
  uint16_t made_by = 20;  // low byte: spec version, high byte: host system
  uint16_t flags = 0;
  uint16_t method = kMethodStored;
  uint16_t dos_time = 0;
  uint16_t dos_date = 0;
  uint32_t crc = 0;
  uint64_t compressed_size = 0;
  uint64_t size = 0;
  uint32_t external_attributes = 0;
  uint64_t local_offset = 0;
  bool zip64_local = false;  // the local header carries 64-bit sizes (decided before the data)
  bool zip64_extra = false;  // read: the central record has a ZIP64 field
};

constexpr uint64_t kMax32 = 0xffffffffu;  // a 32-bit field this full means "see the ZIP64 field"

// The deflate flag bits (1 and 2) for a zlib level, as PKZIP set them: X, N, F, S.
uint16_t deflateLevelFlags(int level);

// The record bytes. Sizes and offsets past 32 bits go into ZIP64 extra fields, and the end
// record gets its ZIP64 twin and locator in front of it when the directory needs them.
std::string localHeader(const EntryRecord& entry);
std::string centralHeader(const EntryRecord& entry);
std::string endRecord(uint64_t entries, uint64_t directory_size, uint64_t directory_offset);

// The central directory found at the end of a file image.
struct Directory {
  uint64_t end_offset = 0;        // where the end record starts
  uint64_t directory_offset = 0;  // where the central directory really starts in the image
  uint64_t directory_size = 0;
  int64_t prefix = 0;  // bytes before the archive (a stub): real minus recorded offset
  bool zip64 = false;  // the directory is found through a ZIP64 end record
  std::vector<EntryRecord> entries;
  std::vector<uint64_t> record_offsets;  // each central record's offset in the file
  // Just past the end record and its comment: bytes beyond are padding after the archive.
  uint64_t archive_end = 0;
};

// Finds and parses the central directory in `tail`, the last bytes of a file of `file_size`
// bytes (the whole central directory and end record must be inside). False with `error` set:
// not a ZIP, or a damaged directory. ZIP64 sizes and offsets are read from their fields.
bool parseDirectory(std::string_view tail, uint64_t file_size, Directory& out, std::string& error);

// Finds the end record of the archive in `archive` and parses its central directory. The end
// record is searched for from the end, through the whole file if need be: padding after an
// archive (zeros of a disk image, a tape block) does not hide it, as unzip and bsdtar read
// such files. False with `error` set: not a ZIP, or a damaged directory.
bool readDirectory(const util::ArchiveSource& archive, Directory& out, std::string& error);
// The same for a host file.
bool readDirectory(const std::string& host_path, Directory& out, std::string& error);

}  // namespace zipkit

// An archive opened for reading through libzip: its entries and their data, CRC checked.
#pragma once

#include <zip.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/common/archive_source.h"
#include "utilities/common/byte_stream.h"

namespace zipkit {

struct ArchiveEntry {
  zip_uint64_t index = 0;
  std::string name;  // UTF-8 (CP437 names converted), as stored otherwise
  uint64_t size = 0;
  uint64_t compressed_size = 0;
  uint16_t method = 0;
  uint16_t flags = 0;  // general purpose bits, from the central directory
  uint32_t crc = 0;
  std::time_t mtime = 0;
  uint8_t host_system = 0;
  uint32_t external_attributes = 0;
  bool encrypted = false;
  bool aes_without_crc = false;  // AES of the second kind: its authentication code stands for it
  bool duplicate = false;        // an earlier entry has the same name

  // A trailing '/' (or '\\', as some DOS archivers wrote), or only the MS-DOS folder attribute.
  bool isFolder() const;
  // A symbolic link or device node stored by a Unix archiver: never made on extraction.
  bool isSpecial() const;
  bool isLink() const;
  // Unix permission bits when the archiver stored them, else 0.
  unsigned unixMode() const;
  int dosAttributes() const { return static_cast<int>(external_attributes & 0xff); }
};

// kUnsupported: a ZIP of a kind we do not read (multi-disk, encrypted directory); `error` says.
enum class OpenError { kNone, kNotFound, kNotZip, kDamaged, kUnreadable, kUnsupported };

class Archive {
 public:
  Archive() = default;
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Opens a host file; on failure `error` holds libzip's reason.
  OpenError open(const std::string& host_path, std::string& error);
  // Opens the archive in `archive`, which must outlive this object.
  OpenError open(const util::ArchiveSource& archive, std::string& error);
  zip_t* handle() const { return archive_; }
  const std::vector<ArchiveEntry>& entries() const { return entries_; }
  // Bytes found in front of the archive whose offsets do not count them (a stub joined with
  // COPY /B, padding): the archive is read past them.
  uint64_t shift() const { return shift_; }

  // The password for encrypted entries (PKWARE's traditional encryption, or AES).
  void setPassword(std::string password) { password_ = std::move(password); }
  // Why entry `position` cannot be read (unknown method, no or wrong password), or "".
  std::string whyUnreadable(size_t position) const;

  // Decompresses entry `index` into `sink` (false from the sink stops: a write failure).
  // kOk when the whole entry was read and its CRC matched; otherwise `error` says why.
  enum class ReadStatus { kOk, kDamaged, kSinkFailed };
  ReadStatus read(zip_uint64_t index, util::ByteSink& sink, std::string& error) const;

 private:
  OpenError openShifted(std::string& error);
  OpenError loadEntries(std::string& error);
  // libzip's view of the bytes [start, start + length) of the archive; null with `error` set.
  zip_t* openWindow(uint64_t start, uint64_t length, zip_error_t& error) const;
  zip_file_t* openData(const ArchiveEntry& entry, bool raw, std::string& error) const;
  ReadStatus readOwnMethod(const ArchiveEntry& entry, util::ByteSink& sink,
                           std::string& error) const;
  std::unique_ptr<util::FileArchive> file_;  // a host file opened here
  int fd_ = -1;
  const util::ArchiveSource* source_ = nullptr;
  zip_t* archive_ = nullptr;
  std::vector<ArchiveEntry> entries_;
  uint64_t shift_ = 0;
  std::string password_;
};

// The method as PKUNZIP's listing names it: Stored, Shrunk, Reduced1..4, Imploded, DeflatN/X/F/S.
std::string methodName(uint16_t method, uint16_t flags);
// The progress word of extracting with this method ("Exploding"), 11 columns at most.
std::string methodVerb(uint16_t method);

}  // namespace zipkit

// An archive opened for reading through libzip: its entries and their data, CRC checked.
#pragma once

#include <zip.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

  bool isFolder() const { return !name.empty() && name.back() == '/'; }
  // A symbolic link or device node stored by a Unix archiver: never made on extraction.
  bool isSpecial() const;
  bool isLink() const;
  // Unix permission bits when the archiver stored them, else 0.
  unsigned unixMode() const;
  int dosAttributes() const { return static_cast<int>(external_attributes & 0xff); }
};

enum class OpenError { kNone, kNotFound, kNotZip, kDamaged, kUnreadable };

class Archive {
 public:
  Archive() = default;
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Opens a host file; on failure `error` holds libzip's reason.
  OpenError open(const std::string& host_path, std::string& error);
  zip_t* handle() const { return archive_; }
  const std::vector<ArchiveEntry>& entries() const { return entries_; }

  // Decompresses entry `index` into `sink` (false from the sink stops: a write failure).
  // kOk when the whole entry was read and its CRC matched; otherwise `error` says why.
  enum class ReadStatus { kOk, kDamaged, kSinkFailed };
  ReadStatus read(zip_uint64_t index, const std::function<bool(std::string_view)>& sink,
                  std::string& error) const;

 private:
  bool loadEntries(const std::string& host_path, std::string& error);
  zip_t* archive_ = nullptr;
  std::vector<ArchiveEntry> entries_;
};

// The method as PKUNZIP's listing names it: Stored, Shrunk, Reduced1..4, Imploded, DeflatN/X/F/S.
std::string methodName(uint16_t method, uint16_t flags);

}  // namespace zipkit

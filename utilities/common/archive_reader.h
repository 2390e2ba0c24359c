// Reading an archive of any kind the utilities know (ZIP, ARC, LZH) one way: the members it
// lists, and one member's data unpacked into a sink with its length and CRC checked. Each
// format's library implements it over an ArchiveSource; the shell's member lister and the fuzz
// targets read every format through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "utilities/common/byte_stream.h"

namespace util {

struct Member {
  std::string path;   // as stored, in host form: UTF-8, folders separated by '/'
  uint64_t size = 0;  // unpacked, as the archive gives it
  uint64_t packed_size = 0;
  bool folder = false;
  size_t index = 0;  // its place in members()
};

enum class UnpackStatus {
  kOk,
  kUnsupported,  // a method (or an encryption) this reader does not know
  kDamaged,      // bad data, a CRC or length that does not match, the archive cut short
  kWriteFailed,  // the sink refused
};

struct UnpackResult {
  UnpackStatus status = UnpackStatus::kOk;
  std::string detail;  // what was wrong, for every status but kOk and kWriteFailed
};

class ArchiveReader {
 public:
  virtual ~ArchiveReader() = default;
  // Every member read, in archive order: those before any damage when the archive is damaged.
  virtual const std::vector<Member>& members() const = 0;
  // What is wrong with the archive as a whole ("" when nothing): a damaged or truncated header,
  // a member whose data runs past the end.
  virtual const std::string& damage() const = 0;
  // Decodes `member` (one of members()) into `sink`.
  virtual UnpackResult unpack(const Member& member, ByteSink& sink) const = 0;
};

}  // namespace util

// A candidate's packed bytes while PKPAK decides which method to keep: held in memory while
// small, moved to an unnamed temporary file beside the archive once larger, so that packing a
// file of any size takes bounded memory. The file has no name, so nothing is left behind by a
// crash or an interrupt.
#pragma once

#include <functional>
#include <string>

#include "doslib/atomic_file.h"
#include "utilities/common/byte_stream.h"

namespace arc::tool {

class Spill : public util::ByteSink {
 public:
  // `folder`: where the temporary file goes (the archive's folder).
  explicit Spill(std::string folder) : folder_(std::move(folder)) {}
  ~Spill() override;
  Spill(const Spill&) = delete;
  Spill& operator=(const Spill&) = delete;

  // False once the bytes cannot be kept (error() says why).
  bool write(const uint8_t* data, size_t size) override;
  uint64_t size() const { return size_; }
  // Why the bytes could not be kept (the temporary file could not be made or written), or "".
  const std::string& error() const { return error_; }
  // Appends everything held to `out`; or `length` bytes from `offset`.
  bool copyTo(dos::AtomicFile& out, std::string& error) const {
    return copyRange(out, 0, size_, error);
  }
  bool copyRange(dos::AtomicFile& out, uint64_t offset, uint64_t length, std::string& error) const;
  // Hands everything held to `take`, a block at a time; false when the file cannot be read.
  bool forEachBlock(const std::function<void(const uint8_t*, size_t)>& take) const;

 private:
  static constexpr size_t kInMemory = 1 << 20;
  bool moveToFile();
  std::string folder_;
  util::Bytes memory_;
  int fd_ = -1;
  uint64_t size_ = 0;
  std::string error_;
};

}  // namespace arc::tool

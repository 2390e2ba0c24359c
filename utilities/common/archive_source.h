// Where a reader gets an archive's bytes: a buffer in memory (tests, the fuzz targets) or an open
// file read a block at a time, so that an archive of any size is read in bounded memory. Every
// archive reader scans its headers and reads its members' data through this one interface.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "utilities/common/byte_stream.h"

namespace util {

// Random access to an archive's bytes.
class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;
  virtual uint64_t size() const = 0;
  // Copies up to `n` bytes at `pos` into `out`; fewer only at the end or on a read error
  // (`failed()` tells which).
  virtual size_t read(uint64_t pos, uint8_t* out, size_t n) const = 0;
  // The bytes themselves when they are in memory, else null (read() is used then).
  virtual const uint8_t* direct() const { return nullptr; }
  virtual bool failed() const { return false; }
};

// An archive held in memory (not owned).
class MemoryArchive : public ArchiveSource {
 public:
  explicit MemoryArchive(ByteView data) : data_(data) {}
  MemoryArchive(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data), size) {}
  uint64_t size() const override { return data_.size(); }
  size_t read(uint64_t pos, uint8_t* out, size_t n) const override;
  const uint8_t* direct() const override { return data_.data(); }

 private:
  ByteView data_;
};

// An open file (not owned) of `size` bytes; safe to read from several threads at once (pread).
class FileArchive : public ArchiveSource {
 public:
  FileArchive(int fd, uint64_t size) : fd_(fd), size_(size) {}
  uint64_t size() const override { return size_; }
  size_t read(uint64_t pos, uint8_t* out, size_t n) const override;
  bool failed() const override { return failed_; }
  int fd() const { return fd_; }

 private:
  int fd_;
  uint64_t size_;
  mutable std::atomic<bool> failed_ = false;  // worker threads read at once
};

// The `length` bytes from `offset` of an archive, read in order: one member's data.
class RangeSource : public ByteSource {
 public:
  RangeSource(const ArchiveSource& archive, uint64_t offset, uint64_t length)
      : archive_(archive), pos_(offset), left_(length) {}
  size_t read(uint8_t* out, size_t n) override;
  // True when the bytes ran out early because the archive could not be read (a range that
  // runs past the archive's end just ends there).
  bool failed() const override { return failed_; }

 private:
  const ArchiveSource& archive_;
  uint64_t pos_;
  uint64_t left_;
  bool failed_ = false;
};

}  // namespace util

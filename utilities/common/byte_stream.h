// The byte-stream vocabulary every archiver speaks: bytes pulled from a source in order and
// pushed into a sink, so that archives, decoders and files pass data in pieces and memory stays
// bounded whatever the size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace util {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// Where bytes come from, in order.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to `n` bytes into `out`; 0 at the end, or on a read error (failed() tells which).
  virtual size_t read(uint8_t* out, size_t n) = 0;
  virtual bool failed() const { return false; }
};

// Bytes in memory, read from the start (not owned).
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(ByteView data) : data_(data) {}
  MemorySource(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data), size) {}
  size_t read(uint8_t* out, size_t n) override {
    if (n > data_.size() - pos_) n = data_.size() - pos_;
    if (n > 0) std::memcpy(out, data_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  ByteView data_;
  size_t pos_ = 0;
};

// Where bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes all `n` bytes; false when they cannot be taken (a full disk), and the writer stops.
  virtual bool write(const uint8_t* data, size_t n) = 0;
};

// Takes everything and keeps nothing (testing a member: only its length and CRC matter).
class DiscardSink : public ByteSink {
 public:
  bool write(const uint8_t*, size_t) override { return true; }
};

// Appends what is written to a buffer.
class BytesSink : public ByteSink {
 public:
  explicit BytesSink(Bytes& out) : out_(out) {}
  bool write(const uint8_t* data, size_t n) override {
    out_.insert(out_.end(), data, data + n);
    return true;
  }

 private:
  Bytes& out_;
};

// Appends what is written to a string.
class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  bool write(const uint8_t* data, size_t n) override {
    out_.append(reinterpret_cast<const char*>(data), n);
    return true;
  }

 private:
  std::string& out_;
};

}  // namespace util

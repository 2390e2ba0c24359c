// The output side of the LZ77 methods: the last `window` bytes kept for copies, everything
// older passed on to a sink in large pieces. Before the first byte the history holds a fill
// (spaces for most methods; a decoder may set its own).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "utilities/common/byte_stream.h"

namespace lzh {

class OutputWindow {
 public:
  // `window` is the farthest copy distance; `longest_copy` the most one copy() may add.
  OutputWindow(util::ByteSink& sink, size_t window, size_t longest_copy = 512, uint8_t fill = ' ')
      : sink_(sink),
        window_(window),
        limit_(window + std::max<size_t>(window, kMinChunk)),
        buf_(limit_ + longest_copy, fill),
        pos_(window),
        flushed_(window) {}

  // The history before the first byte, oldest first (`window` bytes), for decoders that start
  // from a prepared one.
  uint8_t* history() { return buf_.data(); }

  void put(uint8_t b) {
    buf_[pos_++] = b;
    if (pos_ >= limit_) slide();
  }
  // Repeats `length` bytes from `distance` back (1 = the last byte); distance <= window.
  void copy(size_t distance, size_t length) {
    uint8_t* dst = buf_.data() + pos_;
    const uint8_t* src = dst - distance;
    if (distance >= length) {
      std::memcpy(dst, src, length);
    } else {
      for (size_t i = 0; i < length; ++i) dst[i] = src[i];  // overlapping on purpose: a run
    }
    pos_ += length;
    if (pos_ >= limit_) slide();
  }
  // Passes on what is still held; false when the sink refused bytes at any point.
  bool finish() {
    if (ok_ && pos_ > flushed_) ok_ = sink_.write(buf_.data() + flushed_, pos_ - flushed_);
    flushed_ = pos_;
    return ok_;
  }
  bool failed() const { return !ok_; }
  // The byte most recently added.
  uint8_t last() const { return buf_[pos_ - 1]; }

 private:
  static constexpr size_t kMinChunk = size_t{1} << 18;

  void slide() {
    finish();
    std::memmove(buf_.data(), buf_.data() + pos_ - window_, window_);
    pos_ = flushed_ = window_;
  }

  util::ByteSink& sink_;
  size_t window_;
  size_t limit_;
  std::vector<uint8_t> buf_;
  size_t pos_;
  size_t flushed_;
  bool ok_ = true;
};

}  // namespace lzh

#include "utilities/common/bounded_output.h"

#include <algorithm>
#include <cstring>

namespace util {

BoundedOutput::BoundedOutput(uint64_t limit, CrcStep crc_step, ByteSink* next)
    : limit_(limit), crc_step_(crc_step), next_(next) {
  setRoom();
}

void BoundedOutput::setRoom() {
  // Once stopped, every put() takes the slow path, which drops the byte.
  room_ = stopped_ ? fill_ : static_cast<size_t>(std::min<uint64_t>(kBufferSize, limit_ - count_));
}

void BoundedOutput::putSlowly(uint8_t byte) {
  if (stopped_) return;
  if (count() >= limit_) {
    overflowed_ = stopped_ = true;
    setRoom();
    return;
  }
  drain();  // the buffer is full
  if (stopped_) return;
  buffer_[fill_++] = byte;
}

void BoundedOutput::pass(const uint8_t* data, size_t n) {
  crc_ = crc_step_(crc_, data, n);
  count_ += n;
  // Bytes within the limit go on even once a later one overflowed; nothing does after a refusal.
  if (next_ != nullptr && !write_failed_ && !next_->write(data, n)) write_failed_ = stopped_ = true;
}

void BoundedOutput::drain() {
  if (fill_ > 0) pass(buffer_, fill_);
  fill_ = 0;
  setRoom();
}

bool BoundedOutput::write(const uint8_t* data, size_t n) {
  while (n > 0 && !stopped_) {
    const uint64_t left = limit_ - count();
    if (left == 0) {
      overflowed_ = stopped_ = true;
      setRoom();
      break;
    }
    const size_t usable = static_cast<size_t>(std::min<uint64_t>(n, left));
    if (fill_ == 0 && usable >= kBufferSize / 4) {
      pass(data, usable);  // a large piece goes on as it is, without a copy
      setRoom();
    } else {
      const size_t piece = std::min(usable, kBufferSize - fill_);
      std::memcpy(buffer_ + fill_, data, piece);
      fill_ += piece;
      if (fill_ == kBufferSize) drain();
      data += piece;
      n -= piece;
      continue;
    }
    data += usable;
    n -= usable;
  }
  return !stopped_;
}

}  // namespace util

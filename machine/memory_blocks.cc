#include "machine/memory_blocks.h"

#include "doslib/dos_error.h"

namespace machine {

namespace {

constexpr int kBlocksDestroyed = 7;
constexpr int kInvalidBlock = 9;

// The header at segment `mcb`: 0 'M' or 'Z', 1 owner, 3 size in paragraphs, 8 program name.
uint32_t headerOf(uint16_t mcb) { return linear(mcb, 0); }

}  // namespace

bool MemoryBlocks::valid(uint16_t mcb) const {
  uint8_t kind = memory_.byte(headerOf(mcb));
  return kind == 'M' || kind == 'Z';
}

void MemoryBlocks::reset(uint16_t first_mcb, uint16_t top) {
  first_ = first_mcb;
  top_ = top;
  memory_.fill(first_mcb, 0, 16, 0);
  memory_.setByte(headerOf(first_mcb), 'Z');
  memory_.setWord(headerOf(first_mcb) + 1, 0);
  memory_.setWord(headerOf(first_mcb) + 3, static_cast<uint16_t>(top - first_mcb - 1));
}

bool MemoryBlocks::joinFree() {
  uint16_t mcb = first_;
  for (int guard = 0; guard < 0x10000; ++guard) {
    if (!valid(mcb)) return false;
    uint32_t base = headerOf(mcb);
    uint16_t size = memory_.word(base + 3);
    if (memory_.byte(base) == 'Z') return true;
    uint16_t next = static_cast<uint16_t>(mcb + size + 1);
    if (!valid(next)) return false;
    if (memory_.word(base + 1) == 0 && memory_.word(headerOf(next) + 1) == 0) {
      uint32_t nb = headerOf(next);
      memory_.setWord(base + 3, static_cast<uint16_t>(size + memory_.word(nb + 3) + 1));
      memory_.setByte(base, memory_.byte(nb));
      continue;
    }
    mcb = next;
  }
  return false;
}

void MemoryBlocks::split(uint16_t mcb, uint16_t paragraphs) {
  uint32_t base = headerOf(mcb);
  uint16_t size = memory_.word(base + 3);
  if (paragraphs >= size) return;
  uint16_t rest = static_cast<uint16_t>(mcb + paragraphs + 1);
  uint32_t rb = headerOf(rest);
  memory_.fill(rest, 0, 16, 0);
  memory_.setByte(rb, memory_.byte(base));
  memory_.setWord(rb + 1, 0);
  memory_.setWord(rb + 3, static_cast<uint16_t>(size - paragraphs - 1));
  memory_.setByte(base, 'M');
  memory_.setWord(base + 3, paragraphs);
}

int MemoryBlocks::allocate(uint16_t paragraphs, uint16_t owner, uint16_t& segment,
                           uint16_t& largest) {
  if (!joinFree()) return kBlocksDestroyed;
  largest = 0;
  uint16_t chosen = 0;
  uint16_t chosen_size = 0;
  for (uint16_t mcb = first_;;) {
    uint32_t base = headerOf(mcb);
    uint16_t size = memory_.word(base + 3);
    if (memory_.word(base + 1) == 0) {
      if (size > largest) largest = size;
      if (size >= paragraphs) {
        bool take =
            chosen == 0 || strategy_ == kLastFit || (strategy_ == kBestFit && size < chosen_size);
        if (take) {
          chosen = mcb;
          chosen_size = size;
        }
        if (strategy_ == kFirstFit) break;
      }
    }
    if (memory_.byte(base) == 'Z') break;
    mcb = static_cast<uint16_t>(mcb + size + 1);
  }
  if (chosen == 0) return dos::kInsufficientMemory;
  if (strategy_ == kLastFit && chosen_size > paragraphs) {
    // The top of the block: the free rest stays below.
    split(chosen, static_cast<uint16_t>(chosen_size - paragraphs - 1));
    chosen = static_cast<uint16_t>(chosen + chosen_size - paragraphs);
  } else {
    split(chosen, paragraphs);
  }
  memory_.setWord(headerOf(chosen) + 1, owner);
  segment = static_cast<uint16_t>(chosen + 1);
  return 0;
}

int MemoryBlocks::release(uint16_t segment) {
  uint16_t mcb = static_cast<uint16_t>(segment - 1);
  if (!valid(mcb)) return kInvalidBlock;
  memory_.setWord(headerOf(mcb) + 1, 0);
  return joinFree() ? 0 : kBlocksDestroyed;
}

int MemoryBlocks::resize(uint16_t segment, uint16_t paragraphs, uint16_t& largest) {
  uint16_t mcb = static_cast<uint16_t>(segment - 1);
  if (!valid(mcb)) return kInvalidBlock;
  if (!joinFree()) return kBlocksDestroyed;
  uint32_t base = headerOf(mcb);
  uint16_t size = memory_.word(base + 3);
  if (paragraphs <= size) {
    split(mcb, paragraphs);
    joinFree();
    return 0;
  }
  uint32_t room = size;
  if (memory_.byte(base) == 'M') {
    uint16_t next = static_cast<uint16_t>(mcb + size + 1);
    uint32_t nb = headerOf(next);
    if (memory_.word(nb + 1) == 0) room += memory_.word(nb + 3) + 1u;
    if (room >= paragraphs) {
      memory_.setByte(base, memory_.byte(nb));
      memory_.setWord(base + 3, static_cast<uint16_t>(room));
      split(mcb, paragraphs);
      return 0;
    }
  }
  largest = static_cast<uint16_t>(room);
  return dos::kInsufficientMemory;
}

void MemoryBlocks::releaseOwnedBy(uint16_t owner) {
  for (uint16_t mcb = first_; valid(mcb);) {
    uint32_t base = headerOf(mcb);
    if (memory_.word(base + 1) == owner) memory_.setWord(base + 1, 0);
    if (memory_.byte(base) == 'Z') break;
    mcb = static_cast<uint16_t>(mcb + memory_.word(base + 3) + 1);
  }
  joinFree();
}

uint16_t MemoryBlocks::largestFree() {
  uint16_t segment = 0, largest = 0;
  if (allocate(0xffff, 0, segment, largest) == 0) release(segment);
  return largest;
}

bool MemoryBlocks::blockAt(uint16_t segment, uint16_t& owner, uint16_t& paragraphs) const {
  uint16_t mcb = static_cast<uint16_t>(segment - 1);
  if (!valid(mcb)) return false;
  owner = memory_.word(headerOf(mcb) + 1);
  paragraphs = memory_.word(headerOf(mcb) + 3);
  return true;
}

void MemoryBlocks::setName(uint16_t segment, std::string_view name) {
  uint16_t mcb = static_cast<uint16_t>(segment - 1);
  std::string padded(name.substr(0, 8));
  padded.resize(8, '\0');
  memory_.write(mcb, 8, padded);
}

void MemoryBlocks::setOwner(uint16_t segment, uint16_t owner) {
  memory_.setWord(headerOf(static_cast<uint16_t>(segment - 1)) + 1, owner);
}

}  // namespace machine

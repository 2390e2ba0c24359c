// Conventional memory in DOS memory control blocks: a chain of 16-byte headers ('M', or 'Z' for
// the last), each with its owner (a PSP segment, 0 when free) and its size in paragraphs.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/memory.h"

namespace machine {

class MemoryBlocks {
 public:
  enum Strategy : uint8_t { kFirstFit = 0, kBestFit = 1, kLastFit = 2 };

  explicit MemoryBlocks(Memory& memory) : memory_(memory) {}

  // One free block from `first_mcb` to `top` (the segment after the last paragraph).
  void reset(uint16_t first_mcb, uint16_t top);

  // Allocates `paragraphs` for `owner`: 0 and the block's segment; 8 with the largest free block
  // in `largest`; 7 when the chain is damaged.
  int allocate(uint16_t paragraphs, uint16_t owner, uint16_t& segment, uint16_t& largest);
  // 0; 9 when `segment` is not a block; 7 when the chain is damaged.
  int release(uint16_t segment);
  // Grows or shrinks a block in place: 0; 8 with the most it can have in `largest`; 9; 7.
  int resize(uint16_t segment, uint16_t paragraphs, uint16_t& largest);
  // Frees every block of a program that ends.
  void releaseOwnedBy(uint16_t owner);
  // The size of the largest free block (after joining neighbours), in paragraphs.
  uint16_t largestFree();
  // The owner and size of the block at `segment`; false when it is no block.
  bool blockAt(uint16_t segment, uint16_t& owner, uint16_t& paragraphs) const;
  // Sets the program name DOS keeps in a block's header.
  void setName(uint16_t segment, std::string_view name);
  void setOwner(uint16_t segment, uint16_t owner);

  Strategy strategy() const { return strategy_; }
  void setStrategy(uint8_t s) { strategy_ = static_cast<Strategy>(s & 3); }
  uint16_t firstMcb() const { return first_; }

 private:
  bool valid(uint16_t mcb) const;
  // Joins each free block with the free blocks after it; false when the chain is damaged.
  bool joinFree();
  void split(uint16_t mcb, uint16_t paragraphs);

  Memory& memory_;
  uint16_t first_ = 0;
  uint16_t top_ = 0;
  Strategy strategy_ = kFirstFit;
};

}  // namespace machine

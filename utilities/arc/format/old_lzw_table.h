// The string table of the old crunching methods 5, 6 and 7 (ARC before 5.0). Code numbers are
// slots of a 4096-slot hash table, not sequential numbers, so the reader has to rebuild the very
// same table the writer had: same hash, same collision chains, same linear probe.
#pragma once

#include <array>
#include <cstdint>

namespace arc {

class OldLzwTable {
 public:
  static constexpr unsigned kSize = 4096;
  static constexpr uint16_t kNoPredecessor = 0xFFFF;
  static constexpr uint16_t kNotFound = 0xFFFF;

  // `fast_hash`: method 7's multiplicative hash instead of the mid-square hash of 5 and 6.
  explicit OldLzwTable(bool fast_hash);

  bool used(unsigned slot) const { return slots_[slot].used; }
  uint16_t predecessor(unsigned slot) const { return slots_[slot].predecessor; }
  uint8_t follower(unsigned slot) const { return slots_[slot].follower; }
  bool full() const { return entries_ >= kSize; }

  // Adds the string predecessor+follower (nothing once the table is full).
  void add(uint16_t predecessor, uint8_t follower);
  // The slot holding predecessor+follower, or kNotFound.
  uint16_t find(uint16_t predecessor, uint8_t follower) const;

 private:
  struct Slot {
    bool used = false;
    uint16_t next = 0;  // the collision chain; 0 ends it (slot 0 is never a chain member)
    uint16_t predecessor = kNoPredecessor;
    uint8_t follower = 0;
  };
  unsigned hash(uint16_t predecessor, uint8_t follower) const;
  unsigned lastInChain(unsigned slot) const;

  bool fast_hash_;
  unsigned entries_ = 0;
  std::array<Slot, kSize> slots_{};
};

}  // namespace arc

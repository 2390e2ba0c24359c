// A DOS program file as DOS's loader reads it: a .COM image, or an MZ .EXE's header, load
// module and relocations (anything past the load module, overlays, stays in the file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace machine {

struct ProgramImage {
  bool exe = false;
  std::string module;  // the bytes loaded into memory
  // MZ header fields
  uint16_t min_alloc = 0, max_alloc = 0xffff;
  uint16_t ss = 0, sp = 0, cs = 0, ip = 0;
  struct Relocation {
    uint16_t offset, segment;
  };
  std::vector<Relocation> relocations;

  uint32_t moduleParagraphs() const { return static_cast<uint32_t>((module.size() + 15) / 16); }
};

// True when the first bytes are an MZ (or ZM) header.
bool isMzHeader(std::string_view head);

// Reads a program: 0, or the DOS error (2 missing, 5 unreadable, 11 a malformed header or a
// .COM that cannot fit in its segment).
int readProgram(const std::string& host_path, ProgramImage& out);

// Copies the image to `load_segment` and applies the relocations with `relocation_base`.
class Memory;
void placeImage(const ProgramImage& image, Memory& memory, uint16_t load_segment,
                uint16_t relocation_base);

}  // namespace machine

#include "machine/program_image.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "doslib/dos_error.h"
#include "machine/memory.h"

namespace machine {

namespace {

constexpr int kInvalidFormat = 11;
// A .COM must leave room for its PSP and a stack word in its 64 KiB segment.
constexpr size_t kLargestCom = 0xff00;

uint16_t wordAt(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               (static_cast<unsigned char>(b[at + 1]) << 8));
}

}  // namespace

bool isMzHeader(std::string_view head) {
  return head.size() >= 2 &&
         ((head[0] == 'M' && head[1] == 'Z') || (head[0] == 'Z' && head[1] == 'M'));
}

int readProgram(const std::string& host_path, ProgramImage& out) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return errno == ENOENT ? dos::kFileNotFound : dos::kAccessDenied;
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return dos::kAccessDenied;
  out = ProgramImage{};
  if (!isMzHeader(file)) {
    if (file.size() > kLargestCom) return kInvalidFormat;
    out.module = std::move(file);
    return 0;
  }
  if (file.size() < 0x1c) return kInvalidFormat;  // an MZ header cut short
  out.exe = true;
  uint16_t last_page = wordAt(file, 2), pages = wordAt(file, 4), reloc_count = wordAt(file, 6);
  uint16_t header_paragraphs = wordAt(file, 8);
  out.min_alloc = wordAt(file, 0x0a);
  out.max_alloc = wordAt(file, 0x0c);
  out.ss = wordAt(file, 0x0e);
  out.sp = wordAt(file, 0x10);
  out.ip = wordAt(file, 0x14);
  out.cs = wordAt(file, 0x16);
  uint16_t reloc_at = wordAt(file, 0x18);
  size_t image_end = size_t{pages} * 512;
  if (last_page != 0 && pages > 0) image_end -= 512 - (last_page & 511);
  size_t header = size_t{header_paragraphs} * 16;
  // Some linkers wrote a file shorter than its header says: DOS loads what is there.
  if (image_end > file.size()) image_end = file.size();
  if (header > image_end) return kInvalidFormat;
  if (size_t{reloc_at} + size_t{reloc_count} * 4 > file.size()) return kInvalidFormat;
  out.module = file.substr(header, image_end - header);
  out.relocations.reserve(reloc_count);
  for (size_t i = 0; i < reloc_count; ++i) {
    size_t at = reloc_at + i * 4;
    out.relocations.push_back({wordAt(file, at), wordAt(file, at + 2)});
  }
  return 0;
}

void placeImage(const ProgramImage& image, Memory& memory, uint16_t load_segment,
                uint16_t relocation_base) {
  uint32_t base = linear(load_segment, 0);
  for (size_t i = 0; i < image.module.size(); ++i)
    memory.setByte(static_cast<uint32_t>(base + i), static_cast<uint8_t>(image.module[i]));
  for (const auto& r : image.relocations) {
    uint32_t at = linear(static_cast<uint16_t>(load_segment + r.segment), r.offset);
    memory.setWord(at, static_cast<uint16_t>(memory.word(at) + relocation_base));
  }
}

}  // namespace machine

// Writing member data: the static-Huffman methods, chosen against storing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "utilities/common/byte_stream.h"

namespace lzh {

struct EncoderOptions {
  int dictionary_bits = 13;   // 13 = -lh5-; 12, 15, 16, 19 give -lh4-, -lh6-, -lh7-, -lhx-
  int max_chain = 256;        // candidates tried per position
  int nice_length = 256;      // a match this long is taken at once
  size_t block_codes = 4096;  // codes per block (each block sends its own tables; small
                              // blocks follow the data more closely)
  // Called after each block with the number of input bytes coded so far (for progress).
  std::function<void(size_t done, size_t total)> progress;
};

struct EncodeResult {
  uint64_t packed = 0;    // bytes written
  uint64_t consumed = 0;  // input bytes coded
  uint16_t crc = 0;       // CRC-16 of the input read
  bool gave_up = false;   // stopped before the end: the output reached give_up_at
  bool refused = false;   // the sink would take no more
};

// Writes the -lh4-..-lh7- bitstream of the `size` bytes of `in` to `out`, a block at a time,
// in memory bounded by the window. Stops early once `give_up_at` bytes are out (compression
// does not pay). Fewer bytes from `in` than `size` end the stream where they end.
EncodeResult encodeStaticHuffman(util::ByteSource& in, uint64_t size, const EncoderOptions& options,
                                 util::ByteSink& out, uint64_t give_up_at = UINT64_MAX);

// Appends the -lh4-..-lh7- bitstream of `data` to `out`. Returns the bytes appended.
size_t encodeStaticHuffman(const uint8_t* data, size_t size, const EncoderOptions& options,
                           std::string& out);

// The id core ("lh5") for a dictionary size.
const char* staticHuffmanId(int dictionary_bits);

}  // namespace lzh

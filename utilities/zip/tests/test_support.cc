#include "test_support.h"

#include <fcntl.h>
#include <lzma.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "utilities/zip/format/records.h"

namespace fs = std::filesystem;

namespace zipkit::testing {

std::vector<std::string> listTree(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    out.push_back(fs::relative(entry.path(), dir).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string textData(size_t size, unsigned seed) {
  static const char* const kWords[] = {"disk ", "file ",  "archive ",   "the ",  "of ",
                                       "menu ", "drive ", "folder\r\n", "copy ", "PKZIP "};
  std::mt19937 rng(seed);
  std::string out;
  while (out.size() < size) out += kWords[rng() % 10];
  out.resize(size);
  return out;
}

std::string randomData(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

std::string craftArchive(const std::vector<RawEntry>& entries) {
  std::string body, directory;
  for (const RawEntry& raw : entries) {
    zipkit::EntryRecord record;
    record.name = raw.name;
    record.made_by = raw.made_by;
    record.dos_date = (44 << 9) | (6 << 5) | 15;
    // CRC-32 bit by bit: the fixture must not lean on the code under test.
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : raw.data) {
      crc ^= byte;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    record.crc = ~crc;
    const std::string& stored = raw.method == 0 ? raw.data : raw.packed;
    record.method = raw.method;
    record.flags = raw.flags;
    record.size = raw.declared_size ? raw.declared_size : raw.data.size();
    record.compressed_size = stored.size();
    record.external_attributes = raw.external_attributes;
    record.local_offset = body.size();
    body += zipkit::localHeader(record) + stored;
    directory += zipkit::centralHeader(record);
  }
  return body + directory + zipkit::endRecord(entries.size(), directory.size(), body.size());
}

std::string xzPacked(const std::string& data) {
  std::string xz(data.size() + 1000, '\0');
  size_t size = 0;
  if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr,
                              reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                              reinterpret_cast<uint8_t*>(xz.data()), &size, xz.size()) != LZMA_OK) {
    throw std::runtime_error("liblzma cannot pack the test data");
  }
  xz.resize(size);
  return xz;
}

std::string lzmaPacked(const std::string& data) {
  // The .lzma form always has the end marker when its size is left open.
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  lzma_stream stream = LZMA_STREAM_INIT;
  std::string alone(data.size() + 1000, '\0');
  stream.next_in = reinterpret_cast<const uint8_t*>(data.data());
  stream.avail_in = data.size();
  stream.next_out = reinterpret_cast<uint8_t*>(alone.data());
  stream.avail_out = alone.size();
  const bool packed = lzma_alone_encoder(&stream, &options) == LZMA_OK &&
                      lzma_code(&stream, LZMA_FINISH) == LZMA_STREAM_END;
  alone.resize(alone.size() - stream.avail_out);
  lzma_end(&stream);
  if (!packed) throw std::runtime_error("liblzma cannot pack the test data");
  // The .lzma header is the properties (5 bytes) and the size (8), which ZIP leaves out.
  return std::string("\x10\x02\x05\x00", 4) + alone.substr(0, 5) + alone.substr(13);
}

}  // namespace zipkit::testing

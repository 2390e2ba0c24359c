// Compressing one host file into the data of a ZIP entry with zlib's raw deflate.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zipkit {

// A host file's bytes as an entry: deflated, or stored when deflate would not make it smaller.
struct CompressedFile {
  std::string data;  // the entry's data as it goes into the archive
  uint32_t crc = 0;
  uint64_t size = 0;
  uint16_t method = 0;
  int64_t mtime = 0;
  mode_t mode = 0;
  std::string error;  // set when the file could not be read
};

// Files at most this large are compressed whole in memory (several at once); larger ones are
// streamed straight into the archive.
constexpr uint64_t kInMemoryLimit = 8u << 20;

// Reads and compresses the whole file at `host_path`. Level 0 stores.
CompressedFile compressWhole(const std::string& host_path, int level);

// Streaming form: `sink` receives the data piece by piece and reports false on a write failure
// (the stream then stops with `write_failed`). Deflated output that turns out no smaller than
// the file is the caller's to replace with the stored bytes (storeStream).
struct StreamResult {
  uint32_t crc = 0;
  uint64_t size = 0;
  uint64_t compressed_size = 0;
  uint16_t method = 0;
  int64_t mtime = 0;
  mode_t mode = 0;
  std::string error;
  bool write_failed = false;
};
using Sink = std::function<bool(std::string_view)>;
StreamResult deflateStream(const std::string& host_path, int level, const Sink& sink);
StreamResult storeStream(const std::string& host_path, const Sink& sink);

}  // namespace zipkit

#include "deflate_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace zipkit {
namespace {

constexpr size_t kChunk = size_t{256} * 1024;

// An open input file that closes itself.
class Input {
 public:
  explicit Input(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~Input() {
    if (fd_ >= 0) close(fd_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  bool ok(std::string& error, struct stat& st) {
    if (fd_ < 0 || fstat(fd_, &st) != 0) {
      error = std::strerror(errno);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      error = "not a regular file";
      return false;
    }
    return true;
  }

  // Up to `size` bytes; -1 on a read error (errno kept).
  ssize_t read(char* buffer, size_t size) {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }

 private:
  int fd_;
};

// The whole file; `expected` (its size when it was opened) sizes the buffer, so a small file
// costs one read and no zero-filled space. A file that grew meanwhile is still read to its end.
bool readAll(Input& in, size_t expected, std::string& data, std::string& error) {
  size_t used = 0;
  data.resize(expected + 1);  // the extra byte sees the end without another round
  for (;;) {
    if (used == data.size()) data.resize(used + std::max(used / 2, kChunk));
    ssize_t n = in.read(data.data() + used, data.size() - used);
    if (n < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  data.resize(used);
  return true;
}

uint32_t crcOf(std::string_view data) {
  uLong crc = crc32(0, nullptr, 0);
  while (!data.empty()) {  // crc32 takes at most a uInt at a time
    auto piece = static_cast<uInt>(std::min<size_t>(data.size(), 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), piece);
    data.remove_prefix(piece);
  }
  return static_cast<uint32_t>(crc);
}

struct Deflater {
  z_stream z{};
  bool ready = false;
  int level;
  explicit Deflater(int level_wanted) : level(level_wanted) {
    ready = deflateInit2(&z, level_wanted, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater() {
    if (ready) deflateEnd(&z);
  }
};

}  // namespace

CompressedFile compressWhole(const std::string& host_path, int level) {
  CompressedFile out;
  Input in(host_path);
  struct stat st {};
  std::string raw;
  if (!in.ok(out.error, st) || !readAll(in, static_cast<size_t>(st.st_size), raw, out.error))
    return out;
  out.mtime = st.st_mtime;
  out.mode = st.st_mode;
  out.size = raw.size();
  out.crc = crcOf(raw);
  if (level > 0 && !raw.empty()) {
    // One deflater a thread, reset between files: its 256 KiB of state is set up once, not
    // once for each of thousands of small files.
    static thread_local std::unique_ptr<Deflater> reused;
    if (!reused || reused->level != level || !reused->ready) {
      reused = std::make_unique<Deflater>(level);
    } else {
      deflateReset(&reused->z);
    }
    Deflater& d = *reused;
    std::string packed(deflateBound(&d.z, raw.size()), '\0');
    d.z.next_in = reinterpret_cast<Bytef*>(raw.data());
    d.z.avail_in = static_cast<uInt>(raw.size());
    d.z.next_out = reinterpret_cast<Bytef*>(packed.data());
    d.z.avail_out = static_cast<uInt>(packed.size());
    if (d.ready && deflate(&d.z, Z_FINISH) == Z_STREAM_END && d.z.total_out < raw.size()) {
      packed.resize(d.z.total_out);
      out.data = std::move(packed);
      out.method = 8;
      return out;
    }
  }
  out.data = std::move(raw);
  out.method = 0;
  return out;
}

StreamResult deflateStream(const std::string& host_path, int level, const Sink& sink) {
  StreamResult out;
  Input in(host_path);
  struct stat st {};
  if (!in.ok(out.error, st)) return out;
  out.mtime = st.st_mtime;
  out.mode = st.st_mode;
  out.method = 8;
  Deflater d(level);
  if (!d.ready) {
    out.error = "out of memory";
    return out;
  }
  auto input = std::make_unique<char[]>(kChunk);
  auto output = std::make_unique<char[]>(kChunk);
  uLong crc = crc32(0, nullptr, 0);
  int flush = Z_NO_FLUSH;
  while (flush != Z_FINISH) {
    ssize_t n = in.read(input.get(), kChunk);
    if (n < 0) {
      out.error = std::strerror(errno);
      return out;
    }
    flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
    crc = crc32(crc, reinterpret_cast<Bytef*>(input.get()), static_cast<uInt>(n));
    out.size += static_cast<uint64_t>(n);
    d.z.next_in = reinterpret_cast<Bytef*>(input.get());
    d.z.avail_in = static_cast<uInt>(n);
    do {
      d.z.next_out = reinterpret_cast<Bytef*>(output.get());
      d.z.avail_out = kChunk;
      deflate(&d.z, flush);
      size_t produced = kChunk - d.z.avail_out;
      if (produced > 0 && !sink(std::string_view(output.get(), produced))) {
        out.write_failed = true;
        return out;
      }
    } while (d.z.avail_out == 0);
  }
  out.crc = static_cast<uint32_t>(crc);
  out.compressed_size = d.z.total_out;
  return out;
}

StreamResult storeStream(const std::string& host_path, const Sink& sink) {
  StreamResult out;
  Input in(host_path);
  struct stat st {};
  if (!in.ok(out.error, st)) return out;
  out.mtime = st.st_mtime;
  out.mode = st.st_mode;
  auto buffer = std::make_unique<char[]>(kChunk);
  uLong crc = crc32(0, nullptr, 0);
  for (;;) {
    ssize_t n = in.read(buffer.get(), kChunk);
    if (n < 0) {
      out.error = std::strerror(errno);
      return out;
    }
    if (n == 0) break;
    crc = crc32(crc, reinterpret_cast<Bytef*>(buffer.get()), static_cast<uInt>(n));
    out.size += static_cast<uint64_t>(n);
    if (!sink(std::string_view(buffer.get(), static_cast<size_t>(n)))) {
      out.write_failed = true;
      return out;
    }
  }
  out.crc = static_cast<uint32_t>(crc);
  out.compressed_size = out.size;
  return out;
}

}  // namespace zipkit

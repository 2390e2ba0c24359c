#include "deflate_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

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

bool readAll(Input& in, std::string& data, std::string& error) {
  size_t used = 0;
  for (;;) {
    if (data.size() - used < kChunk) data.resize(used + kChunk);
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
  explicit Deflater(int level) {
    ready = deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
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
  if (!in.ok(out.error, st) || !readAll(in, raw, out.error)) return out;
  out.mtime = st.st_mtime;
  out.mode = st.st_mode;
  out.size = raw.size();
  out.crc = crcOf(raw);
  if (level > 0 && !raw.empty()) {
    Deflater d(level);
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

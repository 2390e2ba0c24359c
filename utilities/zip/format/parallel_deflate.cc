#include "parallel_deflate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <memory>

#include "doslib/interrupt_cleanup.h"

namespace zipkit {
namespace {

constexpr size_t kBlock = 1 << 20;
constexpr size_t kDictionary = size_t{32} * 1024;

struct Piece {
  std::shared_ptr<const std::string> raw;
  std::future<std::string> packed;
};

std::string deflateBlock(const std::shared_ptr<const std::string>& raw,
                         const std::string& dictionary, int level, bool last) {
  dos::leaveInterruptsToMainThread();  // a worker thread
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  if (!dictionary.empty()) {
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()),
                         static_cast<uInt>(dictionary.size()));
  }
  std::string out(deflateBound(&z, raw->size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw->data()));
  z.avail_in = static_cast<uInt>(raw->size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Reads up to kBlock bytes; false on a read error (errno kept).
bool readBlock(int fd, std::string& block) {
  block.resize(kBlock);
  size_t used = 0;
  while (used < kBlock) {
    ssize_t n = read(fd, block.data() + used, kBlock - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  block.resize(used);
  return true;
}

}  // namespace

StreamResult deflateParallel(const std::string& host_path, int level, int threads,
                             const Sink& sink) {
  StreamResult out;
  out.method = 8;
  int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    out.error = fd >= 0 && S_ISREG(st.st_mode) ? std::strerror(errno)
                : fd < 0                       ? std::strerror(errno)
                                               : "not a regular file";
    if (fd >= 0) close(fd);
    return out;
  }
  out.mtime = st.st_mtime;
  out.mode = st.st_mode;
  uLong crc = crc32(0, nullptr, 0);
  std::deque<Piece> pieces;
  // Writes the oldest piece; false when the sink failed.
  auto emit = [&]() {
    Piece piece = std::move(pieces.front());
    pieces.pop_front();
    std::string packed = piece.packed.get();
    crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.raw->data()),
                static_cast<uInt>(piece.raw->size()));
    out.compressed_size += packed.size();
    return sink(packed);
  };
  auto next = std::make_shared<std::string>();
  bool ok = readBlock(fd, *next);
  std::string dictionary;
  while (ok && !out.write_failed) {
    std::shared_ptr<const std::string> current = next;
    next = std::make_shared<std::string>();
    if (!current->empty() && !(ok = readBlock(fd, *next))) {
      out.error = std::strerror(errno);
      break;
    }
    bool last = next->empty();
    out.size += current->size();
    {
      const dos::HoldInterrupts hold;  // the worker starts with the signals held
      pieces.push_back({current, std::async(std::launch::async, deflateBlock, current, dictionary,
                                            level, last)});
    }
    dictionary = current->substr(current->size() - std::min(current->size(), kDictionary));
    while (pieces.size() > static_cast<size_t>(threads) || (last && !pieces.empty())) {
      if (!emit()) {
        out.write_failed = true;
        break;
      }
    }
    if (last) break;
  }
  if (!ok && out.error.empty()) out.error = std::strerror(errno);
  while (!pieces.empty()) {  // after a failure: let the blocks still being deflated finish
    pieces.front().packed.wait();
    pieces.pop_front();
  }
  close(fd);
  out.crc = static_cast<uint32_t>(crc);
  return out;
}

}  // namespace zipkit

#include "batch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>

#include "console.h"
#include "dos_limits.h"
#include "doslib/wildcard.h"
#include "environment.h"
#include "file_helpers.h"
#include "parser.h"

namespace cmd {

namespace {

bool sameFile(const BatchFrame::Block& block, const uint64_t (&identity)[6]) {
  return block.valid && std::equal(std::begin(identity), std::end(identity), block.identity);
}

// Reads the block of the file that starts at `offset`; false when the file cannot be read.
bool loadBlock(const std::string& host_path, uint64_t offset, BatchFrame::Block& block) {
  int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  block.bytes.resize(65536);
  ssize_t n;
  while ((n = ::pread(fd, block.bytes.data(), block.bytes.size(), static_cast<off_t>(offset))) <
             0 &&
         errno == EINTR) {
  }
  ::close(fd);
  block.bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  block.start = offset;
  return n >= 0;
}

uint64_t nanoseconds(const timespec& t) {
  return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

}  // namespace

// The file is looked at again for each line, so that a file changed while it runs goes on from
// the same place and one deleted is missed.
LineRead readBatchLine(BatchFrame& frame, uint64_t& offset, std::string& line) {
  line.clear();
  if (offset == UINT64_MAX) return LineRead::kEnd;
  struct stat st;
  if (::stat(frame.host_path.c_str(), &st) != 0) return LineRead::kMissing;
  const uint64_t identity[6] = {static_cast<uint64_t>(st.st_dev),  static_cast<uint64_t>(st.st_ino),
                                static_cast<uint64_t>(st.st_size), nanoseconds(st.st_ctim),
                                nanoseconds(st.st_mtim),           0};
  BatchFrame::Block& block = frame.block;
  if (!sameFile(block, identity)) block.valid = false;
  constexpr size_t kKeep = kMaxLineLength * 4 + 1;  // UTF-8 letters take up to 4 bytes
  bool any = false;
  for (;;) {
    uint64_t end = block.start + block.bytes.size();
    if (!block.valid || offset < block.start || offset >= end) {
      if (!loadBlock(frame.host_path, offset, block)) return LineRead::kMissing;
      std::copy(std::begin(identity), std::end(identity), block.identity);
      block.valid = true;
      if (block.bytes.empty()) {  // the end of the file
        offset = UINT64_MAX;
        return any ? LineRead::kLine : LineRead::kEnd;
      }
      end = block.start + block.bytes.size();
    }
    for (size_t i = static_cast<size_t>(offset - block.start); i < block.bytes.size(); ++i) {
      char c = block.bytes[i];
      if (c == 0x1a || c == 0) {
        offset = UINT64_MAX;
        return any ? LineRead::kLine : LineRead::kEnd;
      }
      any = true;
      if (c == '\n') {
        offset = block.start + i + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return LineRead::kLine;
      }
      if (line.size() < kKeep) line += c;
    }
    offset = end;
  }
}

std::string batchText(BatchFrame& frame, const std::string& line) {
  bool ascii = std::all_of(line.begin(), line.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return line;
  if (!frame.text_decided) {
    frame.host_text = isValidUtf8(line.substr(0, utf8PrefixEnd(line)));
    frame.text_decided = true;
  }
  return frame.host_text ? typedTextToCp437(line, true) : line;
}

std::string labelKey(std::string_view text) {
  text = skipDelimiters(text);
  if (!text.empty() && text[0] == ':') text.remove_prefix(1);
  size_t end = 0;
  while (end < text.size() && !isDelimiter(text[end])) ++end;
  return dos::upperCase(text.substr(0, std::min<size_t>(end, 8)));
}

std::string expandBatchLine(const BatchFrame& frame, const Environment& env,
                            std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 >= line.size()) break;  // a lone % at the end disappears
    char next = line[i + 1];
    if (next == '%') {
      out += '%';
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(next))) {
      size_t index = frame.shift + static_cast<size_t>(next - '0');
      if (index < frame.params.size()) out += frame.params[index];
      ++i;
    } else {
      size_t close = line.find('%', i + 1);
      if (close == std::string_view::npos) continue;  // DOS drops the unmatched %
      out += env.get(line.substr(i + 1, close - i - 1)).value_or("");
      i = close;
    }
  }
  return out;
}

}  // namespace cmd

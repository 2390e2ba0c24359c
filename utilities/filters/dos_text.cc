#include "dos_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "doslib/cp437.h"
#include "utilities/common/self_extract.h"

namespace filters {

namespace {

constexpr size_t kBlock = 256 << 10;

}  // namespace

bool isAscii(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size();
  uint64_t any = 0;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    any |= word;
  }
  for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
  return (any & 0x8080808080808080ull) == 0;
}

std::string_view takeLine(std::string_view& lines) {
  const void* lf = std::memchr(lines.data(), '\n', lines.size());
  size_t length = lf ? static_cast<const char*>(lf) - lines.data() : lines.size();
  std::string_view line = lines.substr(0, length);
  lines.remove_prefix(lf ? length + 1 : length);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

void TextKind::see(std::string_view lines) {
  if (decided_ || isAscii(lines)) return;
  size_t at = 0;
  while (static_cast<unsigned char>(lines[at]) < 0x80) ++at;
  size_t start = lines.rfind('\n', at);
  std::string_view rest = lines.substr(start == std::string_view::npos ? 0 : start + 1);
  host_text_ = dos::isValidUtf8(takeLine(rest));
  decided_ = true;
}

std::string_view TextKind::hostText(std::string_view line, std::string& scratch) const {
  if (host_text_ || isAscii(line)) return line;
  scratch = dos::cp437ToHostText(line);
  return scratch;
}

void DosTextReader::readMore() {
  if (begin_ > 0) {  // keep the unfinished line at the front
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ + kBlock / 4 > capacity_) {
    size_t grown = capacity_ == 0 ? kBlock : capacity_ * 2;
    // realloc moves large blocks by remapping their pages: no second copy of a long text.
    void* bigger = std::realloc(buffer_.get(), grown);
    if (!bigger) throw std::bad_alloc();
    buffer_.release();
    buffer_.reset(static_cast<char*>(bigger));
    capacity_ = grown;
  }
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.get() + end_, std::min(capacity_ - end_, size_t{16} << 20));
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    failed_ = got < 0;
    at_end_ = true;
    return;
  }
  // ^Z ends DOS text, wherever it stands.
  if (const void* eof = std::memchr(buffer_.get() + end_, 0x1a, static_cast<size_t>(got))) {
    end_ = static_cast<const char*>(eof) - buffer_.get();
    at_end_ = true;
    return;
  }
  end_ += static_cast<size_t>(got);
}

std::string_view DosTextReader::nextLines() {
  for (;;) {
    const char* start = buffer_.get() + begin_;
    size_t available = end_ - begin_;
    const void* last = available ? ::memrchr(start, '\n', available) : nullptr;
    if (last || at_end_) {
      size_t length = last ? static_cast<const char*>(last) - start + 1 : available;
      begin_ += length;
      std::string_view lines(start, length);
      kind_.see(lines);
      return lines;
    }
    readMore();
  }
}

std::string_view DosTextReader::readAll() {
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && capacity_ == 0) {
    capacity_ = static_cast<size_t>(st.st_size) + kBlock;
    buffer_.reset(static_cast<char*>(std::malloc(capacity_)));
    if (!buffer_) throw std::bad_alloc();
  }
  while (!at_end_) {
    size_t kept = begin_;
    begin_ = 0;  // nothing may move: the whole text stays in one piece
    readMore();
    begin_ = kept;
  }
  std::string_view text(buffer_.get() + begin_, end_ - begin_);
  begin_ = end_;
  kind_.see(text);
  return text;
}

bool DosTextReader::next(std::string& line) {
  while (pending_.empty()) {
    pending_ = nextLines();
    if (pending_.empty()) {
      line.clear();
      return false;
    }
  }
  std::string_view raw = takeLine(pending_);
  std::string_view host = kind_.hostText(raw, line);
  if (host.data() != line.data()) line.assign(host);
  return true;
}

void writeLine(std::FILE* out, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), out);
  std::fwrite("\r\n", 1, 2, out);
}

std::string columnsOf(std::string_view host_text) {
  std::string out;
  // Controls (a tab) count as one column each, as the other characters do.
  size_t start = 0;
  for (size_t i = 0; i <= host_text.size(); ++i) {
    if (i == host_text.size() || static_cast<unsigned char>(host_text[i]) < 0x20) {
      out += dos::utf8ToCp437(host_text.substr(start, i - start));
      if (i < host_text.size()) out += host_text[i];
      start = i + 1;
    }
  }
  return out;
}

char foldCase(char cp437) {
  auto b = static_cast<unsigned char>(cp437);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  // CP437's accented small letters sort with their capitals: ç ü é ä å æ ö ñ.
  switch (b) {
    case 0x87:
      return '\x80';
    case 0x81:
      return '\x9a';
    case 0x82:
      return '\x90';
    case 0x84:
      return '\x8e';
    case 0x86:
      return '\x8f';
    case 0x91:
      return '\x92';
    case 0x94:
      return '\x99';
    case 0xa4:
      return '\xa5';
    default:
      return cp437;
  }
}

dos::System dosSystem() { return dos::System::fromEnvironment(util::runningProgramFolder()); }

unsigned char sortWeight(char cp437) {
  // CP437 0x80 to 0xA5: Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ á í ó ú ñ Ñ
  static constexpr char kPlain[] =
      "CUEAAAACEEEIIIAAE\x92\x92OOOUUYOU\x9b\x9c\x9d\x9e\x9f"
      "AIOUNN";
  auto b = static_cast<unsigned char>(cp437);
  if (b >= 0x80 && b <= 0xa5) return static_cast<unsigned char>(kPlain[b - 0x80]);
  return static_cast<unsigned char>(foldCase(cp437));
}

void complain(const char* program, std::string_view text) {
  std::fprintf(stderr, "%s: %.*s\r\n", program, static_cast<int>(text.size()), text.data());
}

}  // namespace filters

// Code page 437 against UTF-8. The table is kept as the glyphs themselves, in byte order, so it
// can be read against a picture of the PC character set.
#include "doslib/cp437.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace dos {
namespace {

// Bytes 1..31 and 127 show as these glyphs on a PC screen; byte 0 shows blank.
constexpr std::string_view kLowGlyphs = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::string_view kDeleteGlyph = "⌂";
// Bytes 128..255.
constexpr std::string_view kHighGlyphs =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// Other spellings of characters CP437 has, so that text written with them still converts.
constexpr std::pair<char32_t, uint8_t> kAliases[] = {
    {0x03B2, 0xE1},  // Greek beta, shown by the German sharp s
    {0x03BC, 0xE6},  // Greek mu, the same glyph as the micro sign
    {0x2211, 0xE4},  // n-ary summation, the same glyph as capital sigma
    {0x2205, 0xED},  // empty set, drawn as phi
};

// Decodes one UTF-8 character at `pos`; returns the code point and advances `pos`, or returns
// -1 and advances by one byte for an invalid sequence.
long decodeUtf8(std::string_view s, size_t& pos) {
  const auto b0 = static_cast<uint8_t>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (length == 0 || b0 >= 0xF8 || pos + length > s.size()) {
    ++pos;
    return -1;
  }
  long cp = b0 & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<uint8_t>(s[pos + i]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr long kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return -1;
  }
  pos += length;
  return cp;
}

void decodeGlyphs(std::string_view glyphs, char32_t* table) {
  size_t pos = 0;
  while (pos < glyphs.size()) *table++ = static_cast<char32_t>(decodeUtf8(glyphs, pos));
}

const std::array<char32_t, 256>& forwardTable() {
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t{};
    t[0] = U' ';
    decodeGlyphs(kLowGlyphs, &t[1]);
    for (int b = 32; b < 127; ++b) t[b] = static_cast<char32_t>(b);
    decodeGlyphs(kDeleteGlyph, &t[127]);
    decodeGlyphs(kHighGlyphs, &t[128]);
    return t;
  }();
  return table;
}

// (code point, byte) pairs sorted by code point, for the way back.
const std::vector<std::pair<char32_t, uint8_t>>& reverseTable() {
  static const std::vector<std::pair<char32_t, uint8_t>> table = [] {
    std::vector<std::pair<char32_t, uint8_t>> t;
    const auto& forward = forwardTable();
    for (int b = 1; b < 256; ++b) t.emplace_back(forward[b], static_cast<uint8_t>(b));
    for (const auto& alias : kAliases) t.push_back(alias);
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

bool isControl(long cp) { return (cp >= 0 && cp < 32) || cp == 127; }

// The shared conversion of utf8ToCp437 and hostNameToDos; `keep_control` says which control
// characters pass as their byte values.
template <typename KeepControl>
std::string toCp437(std::string_view text, KeepControl keep_control) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const long cp = decodeUtf8(text, pos);
    if (isControl(cp)) {
      out += keep_control(cp) ? static_cast<char>(cp) : '?';
    } else if (cp >= 32 && cp < 127) {
      out += static_cast<char>(cp);
    } else {
      const int b = cp < 0 ? -1 : unicodeToCp437(static_cast<char32_t>(cp));
      out += b < 0 ? '?' : static_cast<char>(b);
    }
  }
  return out;
}

}  // namespace

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t cp437ToUnicode(uint8_t b) { return forwardTable()[b]; }

int unicodeToCp437(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<int>(c);
  const auto& table = reverseTable();
  auto it = std::lower_bound(table.begin(), table.end(), std::make_pair(c, uint8_t{0}));
  if (it == table.end() || it->first != c) return -1;
  return it->second;
}

std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) appendUtf8(out, cp437ToUnicode(static_cast<uint8_t>(ch)));
  return out;
}

std::string utf8ToCp437(std::string_view text) {
  return toCp437(text, [](long cp) { return cp == '\t' || cp == '\n' || cp == '\r'; });
}

size_t utf8SequenceLength(std::string_view text, size_t pos) {
  size_t end = pos;
  return decodeUtf8(text, end) < 0 ? 0 : end - pos;
}

bool isValidUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t length = utf8SequenceLength(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string hostNameToDos(std::string_view host_name) {
  bool plain = true;
  for (char ch : host_name) plain = plain && static_cast<uint8_t>(ch) < 0x80 && ch != '\\';
  if (plain) return std::string(host_name);  // the common case: nothing to convert
  std::string out = toCp437(host_name, [](long) { return true; });
  // A backslash is a separator to DOS: inside a host name it shows as '?' like any other
  // character DOS cannot name, and the name is still reached through its CP437 form.
  for (char& ch : out) {
    if (ch == '\\') ch = '?';
  }
  return out;
}

std::string hostTextToDos(std::string_view text, bool keep_controls) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const long cp = decodeUtf8(text, pos);
    if (cp >= 32 && cp < 127) {
      out += static_cast<char>(cp);
    } else if (isControl(cp)) {
      const bool keep = keep_controls || cp == '\t' || cp == '\n' || cp == '\r';
      out += keep ? static_cast<char>(cp) : kUnspellable;
    } else {
      const int b = cp < 0 ? -1 : unicodeToCp437(static_cast<char32_t>(cp));
      out += b < 0 ? kUnspellable : static_cast<char>(b);
    }
  }
  return out;
}

bool exactCp437(std::string_view host_name, std::string& out) {
  out.clear();
  out.reserve(host_name.size());
  size_t pos = 0;
  while (pos < host_name.size()) {
    const auto first = static_cast<uint8_t>(host_name[pos]);
    if (first >= 32 && first < 127) {
      out += static_cast<char>(first);
      ++pos;
      continue;
    }
    const long cp = decodeUtf8(host_name, pos);
    if (cp < 0 || isControl(cp)) return false;
    const int b = unicodeToCp437(static_cast<char32_t>(cp));
    // Another spelling of a CP437 character (Greek beta for the sharp s) would come back as the
    // code page's own character, another name than the one stored.
    if (b < 0 || cp437ToUnicode(static_cast<uint8_t>(b)) != static_cast<char32_t>(cp)) return false;
    out += static_cast<char>(b);
  }
  return true;
}

std::string dosNameToHost(std::string_view dos_name) {
  std::string out;
  out.reserve(dos_name.size());
  for (char ch : dos_name) {
    const auto b = static_cast<uint8_t>(ch);
    // Control bytes stay themselves so that a host name holding them round-trips.
    if (b < 0x80) {
      out += ch;
    } else {
      appendUtf8(out, cp437ToUnicode(b));
    }
  }
  return out;
}

std::string cp437ToHostText(std::string_view text) {
  static const std::array<std::string, 128> high = [] {
    std::array<std::string, 128> t;
    for (int i = 0; i < 128; ++i) {
      char c = static_cast<char>(128 + i);
      t[i] = cp437ToUtf8(std::string_view(&c, 1));
    }
    return t;
  }();
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < 128) {
      out += c;
    } else {
      out += high[b - 128];
    }
  }
  return out;
}

}  // namespace dos

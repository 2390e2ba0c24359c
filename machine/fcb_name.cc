#include "machine/fcb_name.h"

#include <cctype>
#include <cstring>
#include <string>

namespace machine {

namespace {

bool isSeparator(char c) { return std::strchr(":.;,=+ \t", c) != nullptr && c != '\0'; }

// Characters that end a name field.
bool isTerminator(char c) {
  auto b = static_cast<unsigned char>(c);
  return b <= ' ' || std::strchr(".\"/\\[]:|<>+=;,", c) != nullptr;
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Fills `field` (width bytes) from text at `pos`; '*' fills the rest with '?'.
void takeField(std::string_view text, size_t& pos, char* field, size_t width, bool& wild) {
  std::memset(field, ' ', width);
  size_t i = 0;
  while (pos < text.size() && !isTerminator(text[pos])) {
    char c = text[pos++];
    if (c == '*') {
      for (; i < width; ++i) field[i] = '?';
      wild = true;
      continue;
    }
    if (c == '?') wild = true;
    if (i < width) field[i++] = upper(c);
  }
}

}  // namespace

size_t parseFcbName(std::string_view text, uint8_t options, FcbName& fcb) {
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  if ((options & 1) && pos < text.size() && isSeparator(text[pos])) {
    ++pos;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  }
  fcb.wildcards = false;
  fcb.bad_drive = false;
  if (pos + 1 < text.size() && text[pos + 1] == ':' &&
      std::isalpha(static_cast<unsigned char>(text[pos]))) {
    fcb.drive = static_cast<uint8_t>(upper(text[pos]) - 'A' + 1);
    pos += 2;
  } else if (!(options & 2)) {
    fcb.drive = 0;
  }
  char name[8], ext[3];
  bool have_name = pos < text.size() && !isTerminator(text[pos]);
  takeField(text, pos, name, 8, fcb.wildcards);
  bool have_ext = false;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    have_ext = true;
    takeField(text, pos, ext, 3, fcb.wildcards);
  } else {
    std::memset(ext, ' ', 3);
  }
  if (have_name || !(options & 4)) std::memcpy(fcb.name, name, 8);
  if (have_ext || !(options & 8)) std::memcpy(fcb.name + 8, ext, 3);
  for (char c : fcb.name) fcb.wildcards |= c == '?';
  return pos;
}

std::string fcbNameText(const char name[11]) {
  std::string base(name, 8), ext(name + 8, 3);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  return ext.empty() ? base : base + "." + ext;
}

}  // namespace machine

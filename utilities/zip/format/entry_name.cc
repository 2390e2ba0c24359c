#include "entry_name.h"

#include <iconv.h>

#include <cstring>

#include "doslib/cp437.h"
#include "records.h"

namespace zipkit {
namespace {

constexpr uint8_t kHostOs2 = 6;
constexpr uint8_t kHostNtfs = 11;
constexpr uint8_t kHostVfat = 14;

bool dosFamily(uint8_t host_system) {
  return host_system == kHostDos || host_system == kHostOs2 || host_system == kHostNtfs ||
         host_system == kHostVfat;
}

bool shiftJisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Whether a 0x5C byte is the second byte of a double-byte character of `raw`.
bool hasBackslashTrail(std::string_view raw) {
  for (size_t i = 0; i < raw.size(); ++i) {
    if (!shiftJisLead(static_cast<uint8_t>(raw[i])) || i + 1 == raw.size()) continue;
    if (raw[++i] == '\\') return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> shiftJisWithBackslashByte(std::string_view raw) {
  if (!hasBackslashTrail(raw)) return std::nullopt;
  iconv_t convert = iconv_open("UTF-8", "CP932");
  if (convert == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(raw), out(raw.size() * 3 + 4, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t from_left = in.size(), to_left = out.size();
  const bool whole =
      iconv(convert, &from, &from_left, &to, &to_left) != static_cast<size_t>(-1) && from_left == 0;
  iconv_close(convert);
  if (!whole) return std::nullopt;
  out.resize(out.size() - to_left);
  return out;
}

std::string hostFormOfName(const char* guessed, const char* raw, uint8_t host_system,
                           uint16_t flags) {
  if (!raw || std::strcmp(guessed, raw) == 0) return guessed;
  if (dosFamily(host_system) && !(flags & kFlagUtf8)) {
    if (std::optional<std::string> japanese = shiftJisWithBackslashByte(raw)) return *japanese;
  }
  for (const char* p = raw; *p; ++p) {
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) return dos::dosNameToHost(raw);
  }
  return guessed;
}

}  // namespace zipkit

// How a name stored in a ZIP reaches the host: UTF-8, whatever the archiver wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zipkit {

// The host form of an entry's name. `guessed` is libzip's UTF-8 reading of the stored bytes
// `raw` (UTF-8 when flagged or valid as such, else CP437), `host_system` the "made by" system,
// `flags` the general purpose bits. Two readings differ from libzip's:
// - Control bytes stay control bytes (libzip gives the PC's glyphs), so that extraction replaces
//   each with '_' as every other extractor does, rather than making names DOS never held.
// - A name from a DOS-family system (MS-DOS, OS/2, Windows) that is Shift-JIS, as a Japanese
//   DOS writes names, and holds a character whose second byte is 0x5C, is read as Shift-JIS:
//   read as CP437 that byte would be a backslash, a folder separator in the middle of a
//   character.
std::string hostFormOfName(const char* guessed, const char* raw, uint8_t host_system,
                           uint16_t flags);

// The UTF-8 form of `raw` when it is well-formed Shift-JIS (code page 932) with a character
// whose second byte is 0x5C; nullopt otherwise.
std::optional<std::string> shiftJisWithBackslashByte(std::string_view raw);

}  // namespace zipkit

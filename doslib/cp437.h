// Code page 437, the program's own character set, against the host's UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// The Unicode character that CP437 byte `b` shows on a PC screen. Codes below 32 and 127 are
// the PC's glyphs (☺, ♥, ⌂, ...), not control characters.
char32_t cp437ToUnicode(uint8_t b);

// The CP437 byte for a Unicode character, or -1 when CP437 has none.
int unicodeToCp437(char32_t c);

// Appends the UTF-8 bytes of one Unicode character.
void appendUtf8(std::string& out, char32_t c);

// The length of the well-formed UTF-8 sequence that starts at `pos` (1 for ASCII), or 0 when the
// bytes there are not one (a stray continuation byte, a cut or overlong sequence, a surrogate).
size_t utf8SequenceLength(std::string_view text, size_t pos);

// True when `text` is well-formed UTF-8 throughout (plain ASCII included).
bool isValidUtf8(std::string_view text);

// CP437 text as UTF-8, every byte mapped through cp437ToUnicode (so nothing comes out as a
// control character).
std::string cp437ToUtf8(std::string_view text);

// CP437 text for the host's terminal, pipes and files: control characters and ASCII as they
// are (a line end stays a line end), the rest as UTF-8.
std::string cp437ToHostText(std::string_view text);

// A host name or text in UTF-8 as CP437: printable ASCII passes unchanged, other characters map
// to their CP437 code, and anything CP437 lacks (or a byte of invalid UTF-8) becomes '?'. Of the
// control characters only tab, line feed and carriage return pass (as themselves); others become
// '?' so that text from outside cannot steer the terminal.
std::string utf8ToCp437(std::string_view text);

// A host name as the CP437 an archive stores (LHARC): like utf8ToCp437, but control characters
// (below 32, 127) stay as their byte values; a backslash, a separator in such a name, becomes
// '?'. Whether the name came through whole, dosNameToHost of the result tells. (The DOS name of
// a host name is dos_name.h's.)
std::string hostNameToDos(std::string_view host_name);

// The one rule by which text from the host (a program's arguments, a typed line, a host name
// shown or compared as typed) becomes DOS text: printable ASCII passes, other characters map to
// their CP437 code, and a character CP437 lacks (or a byte of invalid UTF-8) becomes
// kUnspellable, never '?', which DOS reads as a wildcard ("DEL <such a name>" must not delete
// every name of that length). Tab, line feed and carriage return pass; other control characters
// become kUnspellable unless `keep_controls` (a batch file's escape sequences).
inline constexpr char kUnspellable = '\xFE';  // the CP437 block, "some character"
std::string hostTextToDos(std::string_view text, bool keep_controls = false);

// True when every character of host name `host_name` is a printable one with its own CP437 code,
// so that the name converts to CP437 (into `out`) and back to exactly the same bytes.
bool exactCp437(std::string_view host_name, std::string& out);

// The host (UTF-8) form of a name typed in CP437.
std::string dosNameToHost(std::string_view dos_name);

}  // namespace dos

// Keystrokes as the PC delivered them, and the decoder that turns the bytes a terminal sends into
// them: escape sequences of xterm, tmux, screen and the Linux console become extended keys with
// their scan codes, UTF-8 becomes CP437. Shared by the shell's keyboard and COMMAND.COM's line
// editor, so that both understand the same terminals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dos {

// An ordinary CP437 character, or an extended key that arrives as a zero character followed by
// its scan code.
struct Key {
  bool extended = false;  // true: `code` is a PC scan code
  uint8_t code = 0;       // the CP437 character, or the scan code

  static constexpr Key character(uint8_t c) { return Key{false, c}; }
  static constexpr Key scan(uint8_t s) { return Key{true, s}; }
  bool operator==(const Key&) const = default;
};

// PC scan codes of the extended keys the programs and their line editors know.
namespace scan {
constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66,
                  kF9 = 67, kF10 = 68;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                  kPgDn = 81, kIns = 82, kDel = 83;
constexpr uint8_t kCtrlLeft = 0x73, kCtrlRight = 0x74, kCtrlEnd = 0x75, kCtrlPgDn = 0x76,
                  kCtrlHome = 0x77, kCtrlPgUp = 0x84, kCtrlUp = 0x8d, kCtrlDown = 0x91;
}  // namespace scan

namespace ascii {
constexpr uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;
}

// What a typed character that CP437 lacks becomes: the block that stands for "a character", which
// is no wildcard, so that an answer never silently loses or widens a name.
inline constexpr uint8_t kUnspellableKey = 0xfe;

// The scan code of the key that types an ordinary character on a US PC keyboard (letters in
// either case, digits, punctuation, Space, Enter, Tab, Backspace, Esc and the Ctrl-letters);
// 0 when no key does.
uint8_t scanCodeOf(uint8_t character);

struct Decoded {
  enum Status {
    kComplete,  // `length` bytes form one keystroke (or something to swallow: `key` empty)
    kPartial,   // the bytes may be the start of a longer sequence: wait for more input
  };
  Status status = kComplete;
  size_t length = 0;
  std::optional<Key> key;
};

// How long the input may pause inside an escape sequence: a lone ESC is the Escape key once this
// many milliseconds have passed without another byte.
inline constexpr int kEscapeTimeMs = 30;

// Decodes the keystroke at the start of `bytes` (not empty). Alt with a letter (ESC x)
// is the PC's extended key of that combination (Alt-X: scan code 2Dh), and so are the cursor
// keys with Ctrl (ESC [ 1 ; 5 C, Ctrl-Right: 74h). Escape sequences that are
// broken or unknown and invalid UTF-8 come back complete with no key, so they are swallowed whole
// and never leak out as characters; a character CP437 lacks comes back as kUnspellableKey.
Decoded decodeKey(std::string_view bytes);

// For bytes that stayed partial after the input went quiet: a lone ESC is the Escape key; the
// start of a sequence or of a UTF-8 character that never finished is swallowed.
Decoded decodeStalled(std::string_view bytes);

}  // namespace dos

#include "doslib/terminal_keys.h"

#include "doslib/cp437.h"

namespace dos {
namespace {

struct LetterKey {
  char final;
  uint8_t scan;
};
struct NumberKey {
  int number;
  uint8_t scan;
};

// CSI and SS3 sequences ending in a letter (ESC [ A, ESC O A; with a modifier, ESC [ 1 ; 5 A, see
// kCtrlKeys).
constexpr LetterKey kLetterKeys[] = {
    {'A', scan::kUp},   {'B', scan::kDown}, {'C', scan::kRight}, {'D', scan::kLeft},
    {'H', scan::kHome}, {'F', scan::kEnd},  {'P', scan::kF1},    {'Q', scan::kF2},
    {'R', scan::kF3},   {'S', scan::kF4},   {'Z', 15},  // Shift-Tab (back tab): the PC gives scan
                                                        // code 15
};

// VT220-style CSI n ~ (xterm, screen, tmux and the Linux console); 7 and 8 are rxvt's Home/End.
constexpr NumberKey kTildeKeys[] = {
    {1, scan::kHome}, {2, scan::kIns},  {3, scan::kDel},  {4, scan::kEnd}, {5, scan::kPgUp},
    {6, scan::kPgDn}, {7, scan::kHome}, {8, scan::kEnd},  {11, scan::kF1}, {12, scan::kF2},
    {13, scan::kF3},  {14, scan::kF4},  {15, scan::kF5},  {17, scan::kF6}, {18, scan::kF7},
    {19, scan::kF8},  {20, scan::kF9},  {21, scan::kF10},
};

// With Ctrl held (xterm's modifier parameter 5, or any with Ctrl in it) the cursor keys have PC
// extended codes of their own, which editors use to move by words and pages; with Shift or Alt
// alone they stay the plain key, as the PC gave them.
struct CtrlKey {
  uint8_t plain;
  uint8_t ctrl;
};
constexpr CtrlKey kCtrlKeys[] = {
    {scan::kLeft, scan::kCtrlLeft}, {scan::kRight, scan::kCtrlRight}, {scan::kUp, scan::kCtrlUp},
    {scan::kDown, scan::kCtrlDown}, {scan::kHome, scan::kCtrlHome},   {scan::kEnd, scan::kCtrlEnd},
    {scan::kPgUp, scan::kCtrlPgUp}, {scan::kPgDn, scan::kCtrlPgDn},
};

// The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
constexpr LetterKey kLinuxFunctionKeys[] = {
    {'A', scan::kF1}, {'B', scan::kF2}, {'C', scan::kF3}, {'D', scan::kF4}, {'E', scan::kF5},
};

// SS3 keys that are characters: the keypad Enter in application mode.
constexpr LetterKey kSs3Characters[] = {{'M', ascii::kEnter}};

// Longer than any key sequence: a "sequence" that runs on is garbage and is dropped.
constexpr size_t kMaxSequence = 32;

constexpr uint8_t kEsc = 0x1b;

template <typename Table>
std::optional<Key> findScan(const Table& table, char final) {
  for (const auto& entry : table) {
    if (entry.final == final) return Key::scan(entry.scan);
  }
  return std::nullopt;
}

Decoded complete(size_t length, std::optional<Key> key = std::nullopt) {
  return Decoded{Decoded::kComplete, length, key};
}
Decoded partial(size_t length) { return Decoded{Decoded::kPartial, length, std::nullopt}; }

bool isParameter(uint8_t b) { return b >= 0x30 && b <= 0x3f; }
bool isIntermediate(uint8_t b) { return b >= 0x20 && b <= 0x2f; }
bool isFinal(uint8_t b) { return b >= 0x40 && b <= 0x7e; }

int firstNumber(std::string_view params) {
  int n = 0;
  for (char c : params) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > 1000) break;
  }
  return n;
}

// xterm's modifier parameter (the number after ';'): 1 plus Shift 1, Alt 2, Ctrl 4.
bool ctrlHeld(std::string_view params) {
  size_t semicolon = params.find(';');
  if (semicolon == std::string_view::npos) return false;
  int modifier = firstNumber(params.substr(semicolon + 1));
  return modifier >= 2 && ((modifier - 1) & 4) != 0;
}

std::optional<Key> withModifier(std::optional<Key> key, std::string_view params) {
  if (!key || !ctrlHeld(params)) return key;
  for (const CtrlKey& entry : kCtrlKeys) {
    if (entry.plain == key->code) return Key::scan(entry.ctrl);
  }
  return key;
}

std::optional<Key> csiKey(std::string_view params, bool intermediates, char final) {
  // Private markers (<, =, >, ?) start mouse reports and terminal answers, never keys.
  if (intermediates || (!params.empty() && params[0] >= '<')) return std::nullopt;
  if (final == '~') {
    int number = firstNumber(params);
    for (const auto& entry : kTildeKeys) {
      if (entry.number == number) return withModifier(Key::scan(entry.scan), params);
    }
    return std::nullopt;
  }
  return withModifier(findScan(kLetterKeys, final), params);
}

// ESC [ ... : parameters, intermediates, one final byte.
Decoded decodeCsi(std::string_view b) {
  if (b.size() < 3) return partial(b.size());
  if (b[2] == '[') {  // Linux console function keys
    if (b.size() < 4) return partial(b.size());
    uint8_t c = b[3];
    if (c < 0x20 || c > 0x7e) return complete(3);
    return complete(4, findScan(kLinuxFunctionKeys, static_cast<char>(c)));
  }
  size_t i = 2;
  while (i < b.size() && isParameter(b[i])) ++i;
  size_t params_end = i;
  while (i < b.size() && isIntermediate(b[i])) ++i;
  if (i == b.size()) return partial(b.size());
  uint8_t c = b[i];
  if (!isFinal(c)) return complete(i);            // broken: drop it, the odd byte starts afresh
  if (i >= kMaxSequence) return complete(i + 1);  // a runaway: swallowed whole, final included
  return complete(i + 1,
                  csiKey(b.substr(2, params_end - 2), i != params_end, static_cast<char>(c)));
}

// ESC O x, with parameters in some old terminals (ESC O 5 A).
Decoded decodeSs3(std::string_view b) {
  size_t i = 2;
  while (i < b.size() && isParameter(b[i])) ++i;
  if (i == b.size()) return partial(b.size());
  uint8_t c = b[i];
  if (!isFinal(c)) return complete(i);
  if (i >= kMaxSequence) return complete(i + 1);
  char final = static_cast<char>(c);
  if (auto key = findScan(kLetterKeys, final)) return complete(i + 1, key);
  for (const auto& entry : kSs3Characters) {
    if (entry.final == final) return complete(i + 1, Key::character(entry.scan));
  }
  return complete(i + 1);
}

// The extended key of Alt with an ordinary key, as the PC's BIOS gave it: the letters their own
// scan code, Alt-Backspace and Alt-Enter; 0 for the rest.
uint8_t altScanCode(uint8_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return scanCodeOf(c);
  if (c == 0x7f || c == ascii::kBackspace) return 0x0e;
  if (c == ascii::kEnter) return 0x1c;
  return 0;
}

}  // namespace

uint8_t scanCodeOf(uint8_t c) {
  // The US layout's main block, by scan code from 1 (Esc): unshifted, then shifted.
  static const char kKeys[] =
      "\x1b"
      "1234567890-=\x08\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./";
  static const char kShifted[] =
      "\x1b"
      "!@#$%^&*()_+\x08\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?";
  if (c == ' ') return 0x39;
  // Ctrl-A to Ctrl-Z are the letters' keys (Backspace, Tab and Enter are their own).
  if (c >= 1 && c <= 26 && c != 8 && c != 9 && c != 13) c = static_cast<uint8_t>(c + 'a' - 1);
  if (c == 0) return 0;
  for (size_t i = 0; i < sizeof kKeys - 1; ++i) {
    if (kKeys[i] == static_cast<char>(c) || kShifted[i] == static_cast<char>(c))
      return static_cast<uint8_t>(i + 1);
  }
  return 0;
}

namespace {

Decoded decodeEscape(std::string_view b) {
  if (b.size() == 1) return partial(1);
  uint8_t next = b[1];
  if (next == '[') return decodeCsi(b);
  if (next == 'O') return decodeSs3(b);
  // Alt with a key (ESC x; ESC DEL for Alt-Backspace, ESC CR for Alt-Enter): the PC's extended
  // key where it had one; the rest is dropped rather than taken for Escape, which would end the
  // program from the menu bar.
  if (uint8_t alt = altScanCode(next)) return complete(2, Key::scan(alt));
  if ((next >= 0x20 && next <= 0x7f) || (next < 0x20 && next != kEsc)) return complete(2);
  return complete(1, Key::character(ascii::kEsc));
}

bool continuationOk(uint8_t lead, size_t index, uint8_t b) {
  if (index == 1) {  // the second byte rules out overlong forms, surrogates and > U+10FFFF
    if (lead == 0xe0) return b >= 0xa0 && b <= 0xbf;
    if (lead == 0xed) return b >= 0x80 && b <= 0x9f;
    if (lead == 0xf0) return b >= 0x90 && b <= 0xbf;
    if (lead == 0xf4) return b >= 0x80 && b <= 0x8f;
  }
  return b >= 0x80 && b <= 0xbf;
}

Decoded decodeUtf8(std::string_view b) {
  uint8_t lead = b[0];
  size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
  if (lead < 0xc2 || lead > 0xf4) return complete(1);  // stray continuation or invalid lead
  char32_t code = lead & (length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
  for (size_t i = 1; i < length; ++i) {
    if (i == b.size()) return partial(b.size());
    uint8_t c = b[i];
    if (!continuationOk(lead, i, c)) return complete(i);
    code = (code << 6) | (c & 0x3f);
  }
  int cp437 = unicodeToCp437(code);
  if (cp437 < 0) return complete(length, Key::character(kUnspellableKey));
  return complete(length, Key::character(static_cast<uint8_t>(cp437)));
}

}  // namespace

Decoded decodeKey(std::string_view b) {
  uint8_t c = b[0];
  if (c == kEsc) return decodeEscape(b);
  if (c >= 0x80) return decodeUtf8(b);
  if (c == '\r') {  // CR LF (a pasted DOS line end) is one Enter
    return complete(b.size() > 1 && b[1] == '\n' ? 2 : 1, Key::character(ascii::kEnter));
  }
  if (c == '\n') return complete(1, Key::character(ascii::kEnter));
  if (c == 0x7f || c == 0x08) return complete(1, Key::character(ascii::kBackspace));
  if (c == 0) return complete(1);  // Ctrl-Space: nothing the PC keyboard would have sent
  return complete(1, Key::character(c));
}

Decoded decodeStalled(std::string_view b) {
  if (b.size() == 1 && static_cast<uint8_t>(b[0]) == kEsc) {
    return complete(1, Key::character(ascii::kEsc));
  }
  return complete(b.size());
}

}  // namespace dos

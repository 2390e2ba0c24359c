// The PC's text attribute byte, as video memory holds it beside each character: bits 0-3 the
// foreground (16 colours), bits 4-6 the background (8 colours), bit 7 blink, or a bright
// background where the program turned blinking off.
#pragma once

#include <cstdint>

namespace screen {

// The 16 colours in the PC's order (CGA, EGA and VGA text modes alike).
enum class Colour : uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

struct Attribute {
  uint8_t value = 0x07;

  static constexpr Attribute of(Colour foreground, Colour background, bool blink = false) {
    return Attribute{static_cast<uint8_t>(static_cast<uint8_t>(foreground) |
                                          (static_cast<uint8_t>(background) & 7) << 4 |
                                          (blink ? 0x80 : 0))};
  }
  constexpr Colour foreground() const { return static_cast<Colour>(value & 0x0f); }
  // The background's three bits; bit 7 is blink() and, with blinking off, the bright half.
  constexpr Colour background() const { return static_cast<Colour>((value >> 4) & 0x07); }
  constexpr bool blink() const { return (value & 0x80) != 0; }
  bool operator==(const Attribute&) const = default;
};

// What DOS clears the screen with, and its reverse.
inline constexpr Attribute kLightGreyOnBlack = Attribute::of(Colour::kLightGrey, Colour::kBlack);
inline constexpr Attribute kBlackOnLightGrey = Attribute::of(Colour::kBlack, Colour::kLightGrey);

}  // namespace screen

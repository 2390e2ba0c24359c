// The shell's screen: the shared 25x80 text screen (screen/screen.h), drawn in two colour pairs
// only.
#pragma once

#include "screen/screen.h"

namespace tf {

using screen::Attribute;
using screen::Cell;
using screen::Screen;

// The two colour pairs: light grey on black and black on light grey.
namespace video {
inline constexpr Attribute kNormal = screen::kLightGreyOnBlack;
inline constexpr Attribute kReverse = screen::kBlackOnLightGrey;
}  // namespace video

}  // namespace tf

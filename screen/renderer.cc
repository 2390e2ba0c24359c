#include "screen/renderer.h"

#include <vector>

#include "doslib/cp437.h"

namespace screen {
namespace {

constexpr const char* kHideCursor = "\x1b[?25l";
constexpr const char* kShowCursor = "\x1b[?25h";
// Rewriting unchanged cells is cheaper than a cursor move only across short gaps.
constexpr int kMaxRewrite = 8;

// The UTF-8 form of every CP437 byte. Anything that would be a control character on the
// terminal becomes a blank, so no screen content can ever act as a terminal command.
const std::array<std::string, 256>& glyphs() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int b = 0; b < 256; ++b) {
      char32_t c = dos::cp437ToUnicode(static_cast<uint8_t>(b));
      if (c < 0x20 || (c >= 0x7f && c < 0xa0)) c = ' ';
      dos::appendUtf8(t[b], c);
    }
    return t;
  }();
  return table;
}

std::string csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

std::string absoluteMove(int row, int col) {
  if (row == 1 && col == 1) return "\x1b[H";
  std::string s = "\x1b[" + std::to_string(row);
  if (col != 1) s += ";" + std::to_string(col);
  return s + "H";
}

// The ECMA-48 colour number of each of the PC's eight base colours (whose order differs: blue is
// 1 on the PC, 4 on the terminal).
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// How bright each of the 16 colours looks (the CGA palette's luma, 0 to 255): in plain video a
// cell is reverse where its background is the brighter.
constexpr int kBrightness[16] = {0,  19,  100, 119, 51,  70,  101, 170,
                                 85, 104, 185, 205, 135, 154, 236, 255};

// The SGR parameters of an attribute in colour: foreground, background (30-37 and 40-47, the
// bright halves 90-97 and 100-107), then 5 for blink.
std::string colourParameters(Attribute attribute, bool blinking) {
  int foreground = static_cast<int>(attribute.foreground());
  int background = static_cast<int>(attribute.background());
  bool bright_ground = attribute.blink() && !blinking;
  std::string p = std::to_string((foreground < 8 ? 30 : 90) + kTerminalColour[foreground & 7]);
  p += ';' + std::to_string((bright_ground ? 100 : 40) + kTerminalColour[background]);
  if (attribute.blink() && blinking) p += ";5";
  return p;
}

const std::string& shortest(const std::vector<std::string>& options) {
  const std::string* best = &options.front();
  for (const auto& o : options) {
    if (o.size() < best->size()) best = &o;
  }
  return *best;
}

}  // namespace

Renderer::Renderer(bool plain) : plain_(plain) {}

bool Renderer::plainShowsReverse(Attribute attribute, bool blinking) {
  int background =
      static_cast<int>(attribute.background()) + (attribute.blink() && !blinking ? 8 : 0);
  return kBrightness[background] > kBrightness[static_cast<int>(attribute.foreground())];
}

void Renderer::forget() {
  known_ = false;
  for (auto& line : stale_) line.fill(false);
  cursor_ = Cursor{};
  rendition_known_ = false;
  cursor_shown_known_ = false;
}

void Renderer::childWroteOver(const Screen& screen) {
  for (auto& line : stale_) line.fill(true);
  stale_since_ = screen.writeCount();
  cursor_ = Cursor{};
  rendition_known_ = false;
  cursor_shown_known_ = false;
}

bool Renderer::needsDrawing(const Screen& screen, int row, int col, bool everything) {
  if (everything || row_unknown_[row - 1]) return true;
  bool& stale = stale_[row - 1][col - 1];
  if (stale) {
    if (screen.lastWrite(row, col) <= stale_since_) return false;
    stale = false;
    return true;
  }
  return screen.at(row, col) != shown_[row - 1][col - 1];
}

std::string Renderer::frame(const Screen& screen) {
  std::string out;
  if (screen.rows() != rows_) {
    // Another height: the terminal is cleared and drawn afresh.
    rows_ = screen.rows();
    known_ = false;
    for (auto& line : stale_) line.fill(false);
  }
  bool everything = !known_;
  if (everything) fullClear(out);
  if (screen.blinking() != blinking_) {
    // Bit 7 now means the other thing: every row that shows it is drawn again.
    blinking_ = screen.blinking();
    for (int row = 0; row < rows_; ++row) {
      for (const Cell& cell : shown_[row])
        row_unknown_[row] = row_unknown_[row] || cell.attribute.blink();
    }
  }
  const uint64_t scrolled = screen.scrollCount() - scrolls_seen_;
  scrolls_seen_ = screen.scrollCount();
  if (!everything && scrolled > 0) {
    scrollTerminal(out,
                   scrolled < static_cast<uint64_t>(rows_) ? static_cast<int>(scrolled) : rows_);
  }
  for (int row = 1; row <= rows_; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      if (!needsDrawing(screen, row, col, everything)) continue;
      if (cursor_shown_ || !cursor_shown_known_) {
        out += kHideCursor;
        cursor_shown_ = false;
        cursor_shown_known_ = true;
      }
      moveCursor(out, row, col);
      drawCell(out, row, col, screen.at(row, col));
    }
  }
  if (screen.cursorVisible()) {
    moveCursor(out, screen.row(), screen.col());
    if (!cursor_shown_ || !cursor_shown_known_) out += kShowCursor;
  } else if (cursor_shown_ || !cursor_shown_known_) {
    out += kHideCursor;
  }
  cursor_shown_ = screen.cursorVisible();
  cursor_shown_known_ = true;
  known_ = true;
  row_unknown_.fill(false);
  return out;
}

// A line feed on the bottom row of the screen's scrolling region: every terminal scrolls that way,
// also one taller than the screen. Resetting the region sends the cursor home.
void Renderer::scrollTerminal(std::string& out, int rows) {
  if (cursor_shown_ || !cursor_shown_known_) {
    out += kHideCursor;
    cursor_shown_ = false;
    cursor_shown_known_ = true;
  }
  setRendition(out, kLightGreyOnBlack);
  out += "\x1b[1;" + std::to_string(rows_) + "r" + absoluteMove(rows_, 1);
  out += std::string(static_cast<size_t>(rows), '\n');
  out += "\x1b[r";
  cursor_ = Cursor{};
  std::move(shown_.begin() + rows, shown_.begin() + rows_, shown_.begin());
  std::move(stale_.begin() + rows, stale_.begin() + rows_, stale_.begin());
  for (int row = rows_ - rows; row < rows_; ++row) {
    stale_[row].fill(false);
    row_unknown_[row] = true;
  }
}

void Renderer::fullClear(std::string& out) {
  out += kHideCursor;
  cursor_shown_ = false;
  cursor_shown_known_ = true;
  out += "\x1b[0m\x1b[H\x1b[2J";
  cursor_ = Cursor{1, 1};
  // In plain video the cleared terminal shows exactly normal video; in colour it shows the
  // terminal's own default colours, which every cell then overwrites.
  rendition_known_ = plain_;
  rendition_ = rendition(kLightGreyOnBlack);
  blink_in_force_ = false;
}

void Renderer::drawCell(std::string& out, int row, int col, const Cell& cell) {
  setRendition(out, cell.attribute);
  out += glyphs()[cell.ch];
  shown_[row - 1][col - 1] = cell;
  // At column 80 terminals differ in where the cursor stays: forget it, the next move is absolute.
  if (col == Screen::kCols) {
    cursor_ = Cursor{};
  } else {
    cursor_.col = col + 1;
  }
}

uint16_t Renderer::rendition(Attribute attribute) const {
  if (plain_) return plainShowsReverse(attribute, blinking_) ? 1 : 0;
  return static_cast<uint16_t>(attribute.value | (blinking_ ? 0x100 : 0));
}

void Renderer::setRendition(std::string& out, Attribute attribute) {
  uint16_t wanted = rendition(attribute);
  if (rendition_known_ && wanted == rendition_) return;
  if (plain_) {
    if (wanted == 1) {
      out += rendition_known_ ? "\x1b[7m" : "\x1b[0;7m";
    } else {
      out += "\x1b[m";
    }
  } else {
    bool blink = attribute.blink() && blinking_;
    // Blink is switched off only by a reset; colours are always sent whole.
    out += rendition_known_ && (blink || !blink_in_force_) ? "\x1b[" : "\x1b[0;";
    out += colourParameters(attribute, blinking_);
    out += 'm';
    blink_in_force_ = blink;
  }
  rendition_ = wanted;
  rendition_known_ = true;
}

int Renderer::rewriteCost(int col) const {
  if (!known_ || !rendition_known_ || col - cursor_.col > kMaxRewrite) return -1;
  int cost = 0;
  for (int c = cursor_.col; c < col; ++c) {
    const Cell& cell = shown_[cursor_.row - 1][c - 1];
    if (rendition(cell.attribute) != rendition_ || stale_[cursor_.row - 1][c - 1]) return -1;
    cost += static_cast<int>(glyphs()[cell.ch].size());
  }
  return cost;
}

void Renderer::moveCursor(std::string& out, int row, int col) {
  if (cursor_.row == row && cursor_.col == col) return;
  std::vector<std::string> options{absoluteMove(row, col)};
  if (cursor_.row != 0) {
    std::string vertical;
    if (row > cursor_.row) {
      int down = row - cursor_.row;
      vertical = down <= 3 ? std::string(down, '\n') : csi(down, 'B');
    } else if (row < cursor_.row) {
      vertical = csi(cursor_.row - row, 'A');
    }
    int from = cursor_.col;
    if (col == from) options.push_back(vertical);
    if (col > from) options.push_back(vertical + csi(col - from, 'C'));
    if (col < from) options.push_back(vertical + csi(from - col, 'D'));
    if (col < from && from - col <= 2) options.push_back(vertical + std::string(from - col, '\b'));
    options.push_back(vertical + "\r" + (col > 1 ? csi(col - 1, 'C') : ""));
    if (row == cursor_.row && col > from) {
      int cost = rewriteCost(col);
      if (cost >= 0 && cost < static_cast<int>(shortest(options).size())) {
        for (int c = from; c < col; ++c) out += glyphs()[shown_[row - 1][c - 1].ch];
        cursor_.col = col;
        return;
      }
    }
  }
  out += shortest(options);
  cursor_ = Cursor{row, col};
}

}  // namespace screen

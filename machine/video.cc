#include "machine/video.h"

#include <algorithm>
#include <cstdlib>

#include "machine/layout.h"

namespace machine {

namespace {

uint32_t biosData(uint16_t offset) { return linear(kBiosDataSegment, offset); }

constexpr int kCols = 80;

bool noColour() {
  const char* v = std::getenv("NO_COLOR");
  return v != nullptr && *v != '\0';
}

}  // namespace

Video::Video(Memory& memory, Console& console)
    : memory_(memory), console_(console), renderer_(noColour()) {}

uint16_t Video::textSegment() const {
  return memory_.byte(biosData(bda::kVideoMode)) == 7 ? 0xb000 : 0xb800;
}

uint32_t Video::cellAddress(int page, int row, int col) const {
  uint16_t page_size = memory_.word(biosData(bda::kPageSize));
  return linear(textSegment(), static_cast<uint16_t>(page * page_size + (row * kCols + col) * 2));
}

void Video::cursor(int page, int& row, int& col) const {
  col = memory_.byte(biosData(static_cast<uint16_t>(bda::kCursor + 2 * (page & 7))));
  row = memory_.byte(biosData(static_cast<uint16_t>(bda::kCursor + 2 * (page & 7) + 1)));
}

void Video::setCursor(int page, int row, int col) {
  memory_.setByte(biosData(static_cast<uint16_t>(bda::kCursor + 2 * (page & 7))),
                  static_cast<uint8_t>(col));
  memory_.setByte(biosData(static_cast<uint16_t>(bda::kCursor + 2 * (page & 7) + 1)),
                  static_cast<uint8_t>(row));
  dirty_ = true;
}

void Video::activate() {
  if (active_) return;
  active_ = true;
  dirty_ = true;
  console_.enterScreenMode();
  renderer_.forget();
}

bool Video::graphicsMode(uint8_t mode) const {
  mode &= 0x7f;
  return !(mode <= 3 || mode == 7);
}

void Video::setMode(uint8_t mode) {
  bool keep = mode & 0x80;
  mode &= 0x7f;
  memory_.setByte(biosData(bda::kVideoMode), mode);
  // 40-column modes are shown on 80 columns: the program sees 80.
  memory_.setWord(biosData(bda::kColumns), kCols);
  // 25 rows in the font the scan lines give: 8x16 on 400, 8x14 on 350, 8x8 on 200.
  setRows(screen::Screen::kRows, scan_lines_ == 350 ? 14 : scan_lines_ == 200 ? 8 : 16);
  memory_.setByte(biosData(bda::kActivePage), 0);
  for (int p = 0; p < 8; ++p) setCursor(p, 0, 0);
  if (!keep) {
    for (int i = 0; i < rows_ * kCols; ++i) memory_.setWord(cellAddress(0, 0, 0) + 2 * i, 0x0720);
  }
  activate();
}

void Video::setRows(int rows, int height) {
  rows_ = rows;
  memory_.setByte(biosData(bda::kRows), static_cast<uint8_t>(rows - 1));
  memory_.setWord(biosData(bda::kCharHeight), static_cast<uint16_t>(height));
  // A page holds the screen, in whole steps of 2 KiB as the VGA's BIOS counts them: 4096 bytes
  // for 25 rows, 8192 for 43 or 50.
  memory_.setWord(biosData(bda::kPageSize),
                  static_cast<uint16_t>((rows * kCols * 2 + 2047) & ~2047));
  model_.setRows(rows);
  dirty_ = true;
}

bool Video::setCharacterHeight(int height) {
  if (height <= 0 || height > 32) return true;
  int rows = std::clamp(scan_lines_ / height, 1, screen::Screen::kMaxRows);
  if (rows > screen::Screen::kRows) {
    // Shown where the terminal is that tall (or there is no terminal to show it on).
    int terminal = console_.terminalRows();
    if (terminal != 0 && terminal < rows) {
      refused_rows_ = rows;
      terminal_rows_ = terminal;
      return false;
    }
  }
  setRows(rows, height);
  activate();
  return true;
}

bool Video::font(Registers& regs) {
  switch (regs.al()) {
    case 0x30:  // font information
      regs.setCx(memory_.word(biosData(bda::kCharHeight)));
      regs.setDl(static_cast<uint8_t>(rows_ - 1));
      return true;
    case 0x10:  // a font of the program's, BH lines a character, rows to match
      return setCharacterHeight(regs.bh());
    case 0x11:  // the ROM's 8x14: 28 rows on 400 lines
      return setCharacterHeight(14);
    case 0x12:  // the ROM's 8x8: 50 rows on 400 lines, 43 on 350
      return setCharacterHeight(8);
    case 0x14:  // the ROM's 8x16: 25 rows
      return setCharacterHeight(16);
    default:
      // Fonts loaded without a new height (00h-04h) and the graphics modes' fonts (2xh) change
      // nothing a text terminal shows.
      return true;
  }
}

void Video::scroll(bool up, int lines, uint8_t attribute, int top, int left, int bottom,
                   int right) {
  if (bottom >= rows_) bottom = rows_ - 1;
  if (right >= kCols) right = kCols - 1;
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;
  int page = memory_.byte(biosData(bda::kActivePage));
  for (int i = 0; i < height; ++i) {
    int row = up ? top + i : bottom - i;
    int from = up ? row + lines : row - lines;
    for (int col = left; col <= right; ++col) {
      uint16_t cell = (from >= top && from <= bottom)
                          ? memory_.word(cellAddress(page, from, col))
                          : static_cast<uint16_t>(' ' | (attribute << 8));
      memory_.setWord(cellAddress(page, row, col), cell);
    }
  }
  dirty_ = true;
}

void Video::writeCells(int page, uint8_t ch, uint8_t attribute, int count, bool with_attribute) {
  int row = 0, col = 0;
  cursor(page, row, col);
  for (int i = 0; i < count; ++i) {
    int at = row * kCols + col + i;
    if (at >= rows_ * kCols) break;
    uint32_t address = cellAddress(page, at / kCols, at % kCols);
    memory_.setByte(address, ch);
    if (with_attribute) memory_.setByte(address + 1, attribute);
  }
  dirty_ = true;
}

void Video::teletype(uint8_t c) {
  int page = memory_.byte(biosData(bda::kActivePage));
  int row = 0, col = 0;
  cursor(page, row, col);
  switch (c) {
    case '\r':
      col = 0;
      break;
    case '\n':
      ++row;
      break;
    case 8:
      if (col > 0) --col;
      break;
    case 7:
      console_.writeRaw("\a");
      return;
    default:
      memory_.setByte(cellAddress(page, row, col), c);
      if (++col >= kCols) {
        col = 0;
        ++row;
      }
  }
  if (row >= rows_) {
    uint8_t attribute = memory_.byte(cellAddress(page, rows_ - 1, kCols - 1) + 1);
    scroll(true, 1, attribute, 0, 0, rows_ - 1, kCols - 1);
    row = rows_ - 1;
  }
  setCursor(page, row, col);
}

bool Video::interrupt(Registers& regs) {
  int page = regs.bh() & 7;
  switch (regs.ah()) {
    case 0x00:
      if (graphicsMode(regs.al())) {
        refused_mode_ = regs.al() & 0x7f;
        return false;
      }
      setMode(regs.al());
      return true;
    case 0x01:
      memory_.setWord(biosData(bda::kCursorShape), regs.cx());
      activate();
      return true;
    case 0x02:
      setCursor(page, regs.dh(), regs.dl());
      activate();
      return true;
    case 0x03: {
      int row = 0, col = 0;
      cursor(page, row, col);
      regs.setDh(static_cast<uint8_t>(row));
      regs.setDl(static_cast<uint8_t>(col));
      regs.setCx(memory_.word(biosData(bda::kCursorShape)));
      return true;
    }
    case 0x05:  // one page is shown: page 0
      return true;
    case 0x06:
    case 0x07:
      scroll(regs.ah() == 0x06, regs.al(), regs.bh(), regs.ch(), regs.cl(), regs.dh(), regs.dl());
      activate();
      return true;
    case 0x08: {
      int row = 0, col = 0;
      cursor(page, row, col);
      regs.setAx(memory_.word(cellAddress(page, row, col)));
      return true;
    }
    case 0x09:
    case 0x0a:
      writeCells(page, regs.al(), regs.bl(), regs.cx(), regs.ah() == 0x09);
      activate();
      return true;
    case 0x0e:
      if (active_) {
        teletype(regs.al());
      } else {
        console_.write(std::string(1, static_cast<char>(regs.al())));
      }
      return true;
    case 0x0f:
      regs.setAl(memory_.byte(biosData(bda::kVideoMode)));
      regs.setAh(kCols);
      regs.setBh(memory_.byte(biosData(bda::kActivePage)));
      return true;
    case 0x10:
      if (regs.al() == 0x03) model_.setBlinking(regs.bl() != 0);
      return true;
    case 0x11:
      return font(regs);
    case 0x12:
      if (regs.bl() == 0x10) {  // a VGA with colour and 256 KiB
        regs.setBh(0);
        regs.setBl(3);
        regs.setCx(0);
      } else if (regs.bl() == 0x30 && regs.al() <= 2) {
        // The scan lines of the next text mode: 200, 350 or 400.
        scan_lines_ = regs.al() == 0 ? 200 : regs.al() == 1 ? 350 : 400;
        regs.setAl(0x12);
      }
      return true;
    case 0x13: {
      // Write a string: ES:BP, CX characters, at DH:DL; AL bit 0 moves the cursor, bit 1 has
      // an attribute after each character.
      int row = regs.dh(), col = regs.dl();
      bool cells = regs.al() & 2;
      for (uint16_t i = 0; i < regs.cx(); ++i) {
        uint16_t at = static_cast<uint16_t>(regs.bp() + (cells ? 2 * i : i));
        uint8_t ch = memory_.byte(linear(regs.es, at));
        uint8_t attribute =
            cells ? memory_.byte(linear(regs.es, static_cast<uint16_t>(at + 1))) : regs.bl();
        if (row < rows_) {
          memory_.setByte(cellAddress(page, row, col), ch);
          memory_.setByte(cellAddress(page, row, col) + 1, attribute);
        }
        if (++col >= kCols) {
          col = 0;
          ++row;
        }
      }
      if (regs.al() & 1) setCursor(page, std::min(row, rows_ - 1), col);
      activate();
      return true;
    }
    case 0x1a:
      if (regs.al() == 0) {
        regs.setAl(0x1a);
        regs.setBx(0x0008);  // VGA with a colour display
      }
      return true;
    case 0x4f:  // VESA: a mode set is refused; the rest answers "not supported"
      if (regs.al() == 0x02) {
        refused_mode_ = regs.bx() & 0x3fff;
        return false;
      }
      regs.setAx(0x014f);
      return true;
    default:
      return true;
  }
}

void Video::refresh() {
  if (!active_ || !dirty_) return;
  dirty_ = false;
  if (!console_.outputIsTerminal()) return;
  uint16_t base = textSegment();
  for (int row = 0; row < rows_; ++row) {
    for (int col = 0; col < kCols; ++col) {
      uint16_t word = memory_.word(linear(base, static_cast<uint16_t>((row * kCols + col) * 2)));
      screen::Cell cell{static_cast<uint8_t>(word),
                        screen::Attribute{static_cast<uint8_t>(word >> 8)}};
      if (!(model_.at(row + 1, col + 1) == cell)) {
        model_.put(row + 1, col + 1, cell);
        ++cells_changed_;
      }
    }
  }
  int row = 0, col = 0;
  cursor(memory_.byte(biosData(bda::kActivePage)), row, col);
  model_.moveTo(row + 1, col + 1);
  uint16_t shape = memory_.word(biosData(bda::kCursorShape));
  model_.setCursorVisible(!(shape & 0x2000) && (shape >> 8) <= (shape & 0x1f));
  std::string bytes = renderer_.frame(model_);
  if (bytes.empty()) return;
  bytes_sent_ += bytes.size();
  ++frames_;
  console_.writeRaw(bytes);
  console_.flush();
}

void Video::afterChild() {
  if (!active_) return;
  console_.enterScreenMode();
  renderer_.childWroteOver(model_);
}

void Video::finish() {
  refresh();
  if (!active_ || !console_.outputIsTerminal()) return;
  // The screen stays as the program left it, the cursor where it put it.
  int row = 0, col = 0;
  cursor(memory_.byte(biosData(bda::kActivePage)), row, col);
  console_.writeRaw("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H");
  console_.flush();
}

}  // namespace machine

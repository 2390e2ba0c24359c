#include "machine/video.h"

#include <cstdlib>

#include "machine/layout.h"

namespace machine {

namespace {

uint32_t biosData(uint16_t offset) { return linear(kBiosDataSegment, offset); }

constexpr int kRows = 25, kCols = 80;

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
  return linear(textSegment(), static_cast<uint16_t>(page * 0x1000 + (row * kCols + col) * 2));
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
  memory_.setByte(biosData(bda::kRows), kRows - 1);
  memory_.setByte(biosData(bda::kActivePage), 0);
  for (int p = 0; p < 8; ++p) setCursor(p, 0, 0);
  if (!keep) {
    for (int i = 0; i < kRows * kCols; ++i) memory_.setWord(cellAddress(0, 0, 0) + 2 * i, 0x0720);
  }
  activate();
}

void Video::scroll(bool up, int lines, uint8_t attribute, int top, int left, int bottom,
                   int right) {
  if (bottom >= kRows) bottom = kRows - 1;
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
    if (at >= kRows * kCols) break;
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
  if (row >= kRows) {
    uint8_t attribute = memory_.byte(cellAddress(page, kRows - 1, kCols - 1) + 1);
    scroll(true, 1, attribute, 0, 0, kRows - 1, kCols - 1);
    row = kRows - 1;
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
      if (regs.al() == 0x30) {  // font information: 16 lines a character, 25 rows
        regs.setCx(16);
        regs.setDl(kRows - 1);
      }
      // 11h/12h and 23h ask for 43 or 50 rows: refused, the screen stays at 25.
      return true;
    case 0x12:
      if (regs.bl() == 0x10) {  // a VGA with colour and 256 KiB
        regs.setBh(0);
        regs.setBl(3);
        regs.setCx(0);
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
        if (row < kRows) {
          memory_.setByte(cellAddress(page, row, col), ch);
          memory_.setByte(cellAddress(page, row, col) + 1, attribute);
        }
        if (++col >= kCols) {
          col = 0;
          ++row;
        }
      }
      if (regs.al() & 1) setCursor(page, std::min(row, kRows - 1), col);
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
  for (int row = 0; row < kRows; ++row) {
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
  if (!active_) return;
  // The screen stays as the program left it, the cursor where it put it.
  int row = 0, col = 0;
  cursor(memory_.byte(biosData(bda::kActivePage)), row, col);
  console_.writeRaw("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H");
  console_.flush();
}

}  // namespace machine

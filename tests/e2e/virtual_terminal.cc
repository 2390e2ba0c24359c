#include "virtual_terminal.h"

#include <vterm.h>

#include <algorithm>

#include "doslib/cp437.h"

namespace tf::e2e {
namespace {

int onProperty(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_ALTSCREEN || prop == VTERM_PROP_CURSORVISIBLE) {
    static_cast<VirtualTerminal*>(user)->setProperty(prop, value->boolean != 0);
  }
  if (prop == VTERM_PROP_MOUSE) {
    static_cast<VirtualTerminal*>(user)->setProperty(prop, value->number != VTERM_PROP_MOUSE_NONE);
  }
  return 1;
}

const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, onProperty, nullptr, nullptr, nullptr, nullptr,
};

void onOutput(const char* bytes, size_t length, void* user) {
  static_cast<VirtualTerminal*>(user)->addReply(std::string_view(bytes, length));
}

int brightness(VTermScreen* screen, VTermColor colour) {
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return colour.rgb.red + colour.rgb.green + colour.rgb.blue;
}

}  // namespace

VirtualTerminal::VirtualTerminal(int rows, int cols, bool alternate_screen)
    : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, onOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, alternate_screen ? 1 : 0);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() { vterm_free(vt_); }

namespace {

// xterm's mode 47, which libvterm lacks: the alternate screen on or off, nothing else (no clear,
// no cursor saved), and nothing at all where that screen is shown already.
constexpr std::string_view kAlternateOn = "\x1b[?47h";
constexpr std::string_view kAlternateOff = "\x1b[?47l";

}  // namespace

void VirtualTerminal::feed(std::string_view bytes) {
  std::string data = carry_ + std::string(bytes);
  carry_.clear();
  std::string_view rest = data;
  for (;;) {
    size_t on = rest.find(kAlternateOn);
    size_t off = rest.find(kAlternateOff);
    size_t at = std::min(on, off);
    if (at == std::string_view::npos) break;
    vterm_input_write(vt_, rest.data(), at);
    bool want = at == on;
    if (want != alt_screen_) {
      VTermValue value{};
      value.boolean = want;
      vterm_state_set_termprop(vterm_obtain_state(vt_), VTERM_PROP_ALTSCREEN, &value);
    }
    rest.remove_prefix(at + kAlternateOn.size());
  }
  // A sequence cut at the end of this piece waits for the rest.
  for (size_t keep = std::min(rest.size(), kAlternateOn.size() - 1); keep > 0; --keep) {
    std::string_view tail = rest.substr(rest.size() - keep);
    if (kAlternateOn.substr(0, keep) == tail || kAlternateOff.substr(0, keep) == tail) {
      carry_ = std::string(tail);
      rest.remove_suffix(keep);
      break;
    }
  }
  vterm_input_write(vt_, rest.data(), rest.size());
  vterm_screen_flush_damage(screen_);
}

std::string VirtualTerminal::takeReplies() {
  std::string out;
  out.swap(replies_);
  return out;
}

void VirtualTerminal::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

void VirtualTerminal::setProperty(int prop, bool value) {
  if (prop == VTERM_PROP_ALTSCREEN) alt_screen_ = value;
  if (prop == VTERM_PROP_CURSORVISIBLE) cursor_visible_ = value;
  if (prop == VTERM_PROP_MOUSE) mouse_reports_ = value;
}

std::string VirtualTerminal::text(int row, int col, int length) const {
  std::string out;
  for (int c = col; c < col + length && c <= cols_; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
    dos::appendUtf8(out, cell.chars[0] == 0 ? ' ' : cell.chars[0]);
  }
  return out;
}

std::string VirtualTerminal::dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += rowText(r) + "\n";
  return out;
}

bool VirtualTerminal::reversed(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  bool light_ground = brightness(screen_, cell.bg) > brightness(screen_, cell.fg);
  return cell.attrs.reverse ? !light_ground : light_ground;
}

bool VirtualTerminal::plainAttributes(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return !cell.attrs.reverse && !cell.attrs.bold && !cell.attrs.underline && !cell.attrs.blink &&
         VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
}

VirtualTerminal::Look VirtualTerminal::look(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  auto index = [](const VTermColor& colour, bool is_default) {
    return !is_default && VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
  };
  Look look;
  look.foreground = index(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  look.background = index(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  look.blink = cell.attrs.blink;
  look.reverse = cell.attrs.reverse;
  return look;
}

int VirtualTerminal::cursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VirtualTerminal::cursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

}  // namespace tf::e2e

#include "fake_keyboard.h"

#include <array>
#include <stdexcept>

namespace tf::testing {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr std::array kNamedKeys = {
    NamedKey{"Enter", Key::character(ascii::kEnter)},
    NamedKey{"Esc", Key::character(ascii::kEsc)},
    NamedKey{"Backspace", Key::character(ascii::kBackspace)},
    NamedKey{"Tab", Key::character(ascii::kTab)},
    NamedKey{"Up", Key::scan(scan::kUp)},
    NamedKey{"Down", Key::scan(scan::kDown)},
    NamedKey{"Left", Key::scan(scan::kLeft)},
    NamedKey{"Right", Key::scan(scan::kRight)},
    NamedKey{"Home", Key::scan(scan::kHome)},
    NamedKey{"End", Key::scan(scan::kEnd)},
    NamedKey{"PgUp", Key::scan(scan::kPgUp)},
    NamedKey{"PgDn", Key::scan(scan::kPgDn)},
    NamedKey{"Ins", Key::scan(scan::kIns)},
    NamedKey{"Del", Key::scan(scan::kDel)},
    NamedKey{"F1", Key::scan(scan::kF1)},
    NamedKey{"F2", Key::scan(scan::kF2)},
    NamedKey{"F3", Key::scan(scan::kF3)},
    NamedKey{"F4", Key::scan(scan::kF4)},
    NamedKey{"F5", Key::scan(scan::kF5)},
    NamedKey{"F6", Key::scan(scan::kF6)},
    NamedKey{"F7", Key::scan(scan::kF7)},
    NamedKey{"F8", Key::scan(scan::kF8)},
    NamedKey{"F9", Key::scan(scan::kF9)},
    NamedKey{"F10", Key::scan(scan::kF10)},
};

}  // namespace

Key namedKey(std::string_view name) {
  for (const auto& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  if (name.size() == 1) return Key::character(static_cast<uint8_t>(name[0]));
  throw std::invalid_argument("unknown key name: " + std::string(name));
}

FakeKeyboard& FakeKeyboard::type(std::string_view text) {
  for (char c : text) key(Key::character(static_cast<uint8_t>(c)));
  return *this;
}

FakeKeyboard& FakeKeyboard::press(std::string_view names) {
  size_t pos = 0;
  while (pos < names.size()) {
    size_t end = names.find(' ', pos);
    if (end == std::string_view::npos) end = names.size();
    if (end > pos) key(namedKey(names.substr(pos, end - pos)));
    pos = end + 1;
  }
  return *this;
}

FakeKeyboard& FakeKeyboard::key(Key key) {
  script_.push_back(Step{false, key});
  return *this;
}

FakeKeyboard& FakeKeyboard::mouse(const MouseEvent& event) {
  script_.push_back(Step{false, event});
  return *this;
}

FakeKeyboard& FakeKeyboard::click(int row, int col) {
  mouse({MouseEvent::Kind::kPress, MouseEvent::Button::kLeft, row, col});
  return mouse({MouseEvent::Kind::kRelease, MouseEvent::Button::kLeft, row, col});
}

FakeKeyboard& FakeKeyboard::wheel(bool down) {
  return mouse({down ? MouseEvent::Kind::kWheelDown : MouseEvent::Kind::kWheelUp,
                MouseEvent::Button::kNone, 1, 1});
}

FakeKeyboard& FakeKeyboard::timeout() {
  script_.push_back(Step{true, Key{}});
  return *this;
}

Input FakeKeyboard::take() {
  if (watched_ != nullptr) snapshots_.push_back(*watched_);
  while (!script_.empty() && script_.front().timeout) script_.pop_front();
  if (script_.empty()) throw ScriptEnded{};
  Input input = script_.front().input;
  script_.pop_front();
  return input;
}

Key FakeKeyboard::waitKey() {
  while (!script_.empty() &&
         (script_.front().timeout || std::holds_alternative<MouseEvent>(script_.front().input))) {
    script_.pop_front();
  }
  return std::get<Key>(take());
}

Input FakeKeyboard::waitInput() { return take(); }

bool FakeKeyboard::waitForKeyFor(std::chrono::milliseconds limit) {
  timed_waits_.push_back(limit);
  while (!script_.empty() && std::holds_alternative<MouseEvent>(script_.front().input)) {
    script_.pop_front();
  }
  if (script_.empty()) return false;
  if (script_.front().timeout) {
    script_.pop_front();
    return false;
  }
  return true;
}

}  // namespace tf::testing

#include "screen/terminal_reports.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace screen {
namespace {

constexpr std::string_view kCsi = "\x1b[";

// Up to `N` numbers separated by ';' from the start of `text`, and what follows them; nullopt
// when the text does not start that way. Each number is one to four digits.
template <size_t N>
std::optional<std::array<int, N>> numbers(std::string_view& text) {
  std::array<int, N> values{};
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) {
      if (text.empty() || text.front() != ';') return std::nullopt;
      text.remove_prefix(1);
    }
    const char* end = text.data() + std::min<size_t>(text.size(), 4);
    auto [rest, error] = std::from_chars(text.data(), end, values[i]);
    if (error != std::errc{} || rest == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(rest - text.data()));
  }
  return values;
}

// CSI < b ; x ; y M (a press, a move or the wheel) or m (a release).
std::optional<Report> mouseReport(std::string_view bytes) {
  std::string_view rest = bytes.substr(kCsi.size() + 1);
  auto values = numbers<3>(rest);
  if (!values || rest.empty() || (rest.front() != 'M' && rest.front() != 'm')) return std::nullopt;
  const auto [code, col, row] = *values;
  MouseEvent event;
  event.row = row;
  event.col = col;
  // The low two bits name the button, 32 a move, 64 the wheel (4, 8 and 16 are the modifiers).
  const int button = code & 3;
  if (code & 64) {
    if (button > 1) return Report{bytes.size() - rest.size() + 1, std::monostate{}};  // sideways
    event.kind = button == 0 ? MouseEvent::Kind::kWheelUp : MouseEvent::Kind::kWheelDown;
    event.button = MouseEvent::Button::kNone;
  } else {
    event.button = static_cast<MouseEvent::Button>(button);
    event.kind = rest.front() == 'm' ? MouseEvent::Kind::kRelease
                 : (code & 32) != 0  ? MouseEvent::Kind::kMove
                                     : MouseEvent::Kind::kPress;
  }
  return Report{bytes.size() - rest.size() + 1, event};
}

// CSI row ; col R.
std::optional<Report> cursorReport(std::string_view bytes) {
  std::string_view rest = bytes.substr(kCsi.size());
  auto values = numbers<2>(rest);
  if (!values || rest.empty() || rest.front() != 'R') return std::nullopt;
  return Report{bytes.size() - rest.size() + 1, CursorReport{(*values)[0], (*values)[1]}};
}

}  // namespace

std::optional<Report> decodeReport(std::string_view bytes, bool cursor_report_awaited) {
  if (bytes.substr(0, kCsi.size()) != kCsi) return std::nullopt;
  if (bytes.size() > kCsi.size() && bytes[kCsi.size()] == '<') return mouseReport(bytes);
  if (cursor_report_awaited) return cursorReport(bytes);
  return std::nullopt;
}

}  // namespace screen

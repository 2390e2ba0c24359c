// What a terminal sends besides keys: the answer to a cursor position query (CSI 6n), and mouse
// reports in xterm's SGR form (mode 1006), which tmux, screen and the Linux console with gpm
// pass on too. A pure decoder over the bytes read, beside the key decoder of doslib.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "screen/keyboard.h"

namespace screen {

// Where the terminal's cursor stands, rows and columns from 1.
struct CursorReport {
  int row = 0;
  int col = 0;
  bool operator==(const CursorReport&) const = default;
};

// Asks the terminal where its cursor is: it answers with a cursor report.
inline constexpr std::string_view kAskCursorPosition = "\x1b[6n";
// Mouse reports on: presses, releases and the wheel (1000) in the SGR form (1006), which has no
// limit of 223 columns and tells which button was released. Off again: the two in reverse.
inline constexpr std::string_view kMouseReportsOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kMouseReportsOff = "\x1b[?1006l\x1b[?1000l";

struct Report {
  size_t length = 0;  // bytes of the report at the start of the input
  // Nothing (a report to swallow: the wheel tilted sideways), a cursor report or a mouse event.
  std::variant<std::monostate, CursorReport, MouseEvent> what;
};

// The report at the start of `bytes`, complete, or nullopt when none is there (the bytes may
// still be a key, or the start of a report: the key decoder waits for the rest of those). A
// cursor report has the shape of a modified F3 key ("CSI 1;2R" is Shift-F3 on xterm), so it is
// taken as one only while `cursor_report_awaited`.
std::optional<Report> decodeReport(std::string_view bytes, bool cursor_report_awaited);

}  // namespace screen

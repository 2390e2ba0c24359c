#include "sysinfo/equipment_status.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/number_form.h"
#include "core/screen_steps.h"
#include "dos/service_routines.h"
#include "doslib/cp437.h"
#include "sysinfo/probe_routines.h"

namespace tf {
namespace {

constexpr int kFirstFrameRow = 3;

// Rows 3 to 21 from column 1, as the user sees them; the values are written over the gaps left
// in rows 7, 13 and 19.
constexpr std::array<std::string_view, 19> kFrame = {
    "     ╔════════════════════════════════════════════════════════════════╗",
    "     ║     CURRENT                TOTAL                 Total         ║",
    "     ║ ▓▓▓▓ DRIVE ▓▓▓▓    ▓▓▓▓ DRIVE SPACE ▓▓▓▓  ▓▓▓▓  F R E E   ▓▓▓  ║",
    "     ║ ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓    ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓  ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓  ║",
    "     ║ ▓▓▓▓▓▓   ▓▓▓▓▓▓    ▓▓                 ▓▓  ▓▓               ▓▓  ║",
    "     ║ ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓    ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓  ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓  ║",
    "     ║                                                                ║",
    "     ║     PRINTER                MOUSE                  DOS          ║",
    "     ║ ▓▓▓▓ READY ▓▓▓▓        ▓▓▓ READY ▓▓▓        ▓▓▓ VERSION ▓▓▓    ║",
    "     ║ ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓        ▓▓▓▓▓▓▓▓▓▓▓▓▓        ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓    ║",
    "     ║ ▓▓▓▓▓▓   ▓▓▓▓▓▓        ▓▓▓▓▓   ▓▓▓▓▓        ▓▓▓▓▓     ▓▓▓▓▓    ║",
    "     ║ ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓        ▓▓▓▓▓▓▓▓▓▓▓▓▓        ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓    ║",
    "     ║                                                                ║",
    "     ║                  MATH               COMPUTER                   ║",
    "     ║          ▓▓▓ CO-PROCESSOR ▓▓▓    ▓▓▓  TYPE  ▓▓▓                ║",
    "     ║          ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓    ▓▓▓▓▓▓▓▓▓▓▓▓▓▓                ║",
    "     ║          ▓▓▓▓▓▓▓      ▓▓▓▓▓▓▓    ▓▓          ▓▓                ║",
    "     ║          ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓    ▓▓▓▓▓▓▓▓▓▓▓▓▓▓                ║",
    "     ╚════════════════════════════════════════════════════════════════╝",
};

constexpr std::array<std::string_view, 4> kCoprocessorNames = {"No", "8087", "80287", "80387"};
constexpr std::array<std::string_view, 4> kProcessorNames = {"8086/8088", "80186", "80286",
                                                             "80386"};

void writeValue(Context& ctx, int row, int column, const std::string& text) {
  ctx.screen.moveTo(row, column);
  ctx.screen.writeLine(text);
}

std::string_view nameOf(std::span<const std::string_view> names, int16_t kind) {
  return kind >= 0 && static_cast<size_t>(kind) < names.size() ? names[kind] : "";
}

}  // namespace

int valueColumn(int column, const std::string& value, int last_column) {
  int end = column + static_cast<int>(value.size()) - 1;
  return end <= last_column ? column : last_column - static_cast<int>(value.size()) + 1;
}

void equipmentStatus(Context& ctx) {
  ctx.screen.clear();
  ctx.screen.moveTo(kFirstFrameRow, 1);
  for (std::string_view row : kFrame) ctx.screen.writeLine(dos::utf8ToCp437(row));

  const std::string drive = currentPath(ctx).drive;
  writeValue(ctx, 7, 15, drive);
  int64_t total_bytes = 0;
  int64_t free_bytes = 0;
  int16_t status = 0;
  DiskSpace(ctx.dos, drive, total_bytes, free_bytes, status);
  const std::string total = numberForm(total_bytes);
  const std::string free = numberForm(free_bytes);
  writeValue(ctx, 7, valueColumn(33, total, 45), total);
  writeValue(ctx, 7, valueColumn(55, free, 66), free);

  int16_t kind = 0;
  CoprocessorType(ctx.machine, kind);
  writeValue(ctx, 19, 25, std::string(nameOf(kCoprocessorNames, kind)));
  ProcessorType(ctx.machine, kind);
  writeValue(ctx, 19, 43, std::string(nameOf(kProcessorNames, kind)));

  int16_t major = 0;
  int16_t minor = 0;
  DosVersion(major, minor);
  writeValue(ctx, 13, 56, numberForm(major) + "." + numberForm(minor));

  int16_t buttons = 0;
  MouseReset(ctx.machine, buttons);
  writeValue(ctx, 13, 36, buttons != 0 ? "YES" : "NO");
  int16_t printer = 0;
  PrinterStatus(ctx.machine, printer);
  writeValue(ctx, 13, 14, printer == 0 ? "YES" : "NO");
  keyWaitReturn(ctx);
}

}  // namespace tf

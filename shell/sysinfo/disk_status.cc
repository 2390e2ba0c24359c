#include "sysinfo/disk_status.h"

#include <cstdint>
#include <string>

#include "core/number_form.h"
#include "core/screen_steps.h"
#include "dos/service_routines.h"
#include "doslib/dos_messages.h"
#include "doslib/wildcard.h"

namespace tf {

// Only the answer's first character picks the drive, but the whole answer is shown, in capitals.
// An empty answer measures the current drive.
void detailedDiskStatus(Context& ctx) {
  std::string answer = askQuestion(ctx, "What drive do you wish to check", 19, "==> ");
  ctx.screen.clear();
  answer = dos::upperCase(answer);
  int64_t total_bytes = 0;
  int64_t free_bytes = 0;
  int16_t status = 0;
  DiskSpace(ctx.dos, answer, total_bytes, free_bytes, status);
  if (status == -1) {
    ctx.screen.moveTo(1, 1);
    ctx.screen.writeLine(dos::msg::kInvalidDrive);
    keyWaitReturn(ctx);
  }
  ctx.screen.moveTo(12, 17);
  ctx.screen.writeLine("Free space on drive " + answer + " is" + numberForm(free_bytes) + "bytes.");
  ctx.screen.moveTo(14, 17);
  ctx.screen.writeLine("Total space on drive " + answer + " is" + numberForm(total_bytes) +
                       "bytes.");
  keyWaitReturn(ctx);
}

}  // namespace tf

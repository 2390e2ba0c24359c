#include "core/shell_to_dos.h"

#include "core/screen_steps.h"

namespace tf {

void runCommandLine(Context& ctx, const std::string& line) { trapped(ctx.runner.run(line)); }

void shellToDos(Context& ctx) {
  runCommandLine(ctx, "");
  directReturn();
}

}  // namespace tf

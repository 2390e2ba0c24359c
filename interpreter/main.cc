// COMMAND.COM: "/C line" runs the line and ends; with no tail it is interactive until EXIT.
// When it ends, the current drive and directories go back to the program that started it.
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "dos_limits.h"
#include "doslib/cp437.h"
#include "interpreter.h"
#include "interrupt.h"
#include "messages.h"
#include "startup.h"

extern char** environ;

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  cmd::StartOptions options = cmd::parseCommandTail(args);
  std::string self = cmd::selfPath(argc > 0 ? argv[0] : "COMMAND.COM");
  dos::System system = dos::System::fromEnvironment(cmd::folderOf(self));
  cmd::installInterruptHandler();
  cmd::HostConsole console;
  // One more interpreter inside those above it, in this process or its parents: past DOS's
  // limit the line that started it ("TYPE SELF.BAT | COMMAND" in SELF.BAT) ends here, instead
  // of filling the machine's process table. Nothing is handed back.
  const int level = system.interpreterLevel() + 1;
  if (level > cmd::kMaxInterpreterLevels) {
    console.error(cmd::msg::kInsufficientMemory);
    return 1;
  }
  system.setInterpreterLevel(level);
  cmd::DosClock clock(system);
  cmd::Interpreter interpreter(system, console, clock, cmd::dosEnvironment(environ, system, self),
                               cmd::settingsFor(environ, system, self));
  if (options.run_once) {
    // The host hands us UTF-8.
    interpreter.runLine(cmd::typedTextToCp437(options.line), options.dos_programs_only);
  } else {
    // Started at the cursor wherever the caller left it (Shell to Dos leaves it at the end of
    // the Main Menu): a fresh line and the banner, as DOS's secondary COMMAND.COM showed.
    if (::isatty(STDIN_FILENO)) interpreter.runLine("VER");
    interpreter.runInteractive();
  }
  system.handBack();
  return options.run_once ? interpreter.errorLevel() : 0;
}

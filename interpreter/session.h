// The small state COMMAND.COM's built-ins work on: the DOS personality, the console, the clock,
// the environment, ECHO, ERRORLEVEL and the running batch files; and the few services of the
// executive that IF, FOR and CALL need to run the command they hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch_file.h"
#include "clock.h"
#include "console.h"
#include "doslib/system.h"
#include "environment.h"
#include "parser.h"
#include "program_search.h"

namespace cmd {

struct Settings {
  std::vector<std::string> host_dirs;  // the host's own PATH
  std::string self_dos_path;           // COMMAND.COM itself, for COMSPEC
};

class Executive {
 public:
  virtual ~Executive() = default;
  // Runs one command of a parsed line with its redirections in place.
  virtual void run(const Command& command) = 0;
  // Parses and runs a line of text (FOR's command for one item).
  virtual void runText(std::string_view line) = 0;
  // Starts a batch file: with `call` a level of its own that returns here, else in place of
  // the running one (DOS's chaining).
  virtual void startBatch(const Program& program, const Command& command, bool call) = 0;
  // The files a command reads while it runs (host paths): its input redirection, the files of
  // a built-in that reads files, a batch file it runs.
  virtual std::vector<std::string> filesReadBy(const Command& command) = 0;
};

struct Session {
  Session(dos::System& system_in, Console& console_in, Clock& clock_in, Environment env_in,
          Settings settings_in)
      : system(system_in),
        console(console_in),
        clock(clock_in),
        env(std::move(env_in)),
        settings(std::move(settings_in)) {}

  dos::System& system;
  Console& console;
  Clock& clock;
  Environment env;
  Settings settings;
  Executive* executive = nullptr;

  int error_level = 0;
  bool echo = true;
  bool exit_requested = false;
  bool break_on = false;
  bool verify_on = false;
  bool in_for = false;
  std::vector<BatchFrame> batches;
  // The console as it was before CTTY NUL (standard input, output and error), or -1.
  int console_fds[3] = {-1, -1, -1};

  // Sets a variable, or says DOS's "Out of environment space" and changes nothing.
  void setVariable(std::string_view name, std::string_view value);
  // Ends the batch levels above `keep`, each giving its caller's ECHO state back.
  void endBatches(size_t keep);
  // The program a command word names, on the DOS PATH and then the host's.
  std::optional<Program> findProgramFor(std::string_view word) const;
};

}  // namespace cmd

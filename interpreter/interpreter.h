// COMMAND.COM's executive: one line at a time (typed, from /C, or from a batch file), parsed once
// into a tree and walked once: built-in commands from their table, batch files, redirection,
// pipes and the programs it starts.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "clock.h"
#include "console.h"
#include "doslib/interpreter_contract.h"
#include "doslib/system.h"
#include "environment.h"
#include "parser.h"
#include "program_search.h"
#include "session.h"

namespace cmd {

inline constexpr int kNotFoundExitCode = dos::kProgramNotFoundExitCode;

class Interpreter : public Executive {
 public:
  Interpreter(dos::System& system, Console& console, Clock& clock, Environment env,
              Settings settings);
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Runs one line as /C or the prompt would, batch files it starts included, to their end. With
  // `dos_programs_only`, the line's own command is not looked for among the host's programs
  // (the batch files it starts may still run them).
  void runLine(std::string_view line, bool dos_programs_only = false);
  // The prompt, line after line, until EXIT or the end of the input.
  void runInteractive();

  int errorLevel() const { return s_.error_level; }
  bool exitRequested() const { return s_.exit_requested; }
  const Environment& environment() const { return s_.env; }

  // What the built-ins IF, FOR and CALL ask of the executive (session.h).
  void run(const Command& command) override;
  void runText(std::string_view line) override;
  void startBatch(const Program& program, const Command& command, bool call) override;
  std::vector<std::string> filesReadBy(const Command& command) override;

 private:
  // A parsed line: refused whole when it writes onto what it reads, else its one command or
  // its pipe.
  void runParsed(const Line& line);
  // A command of a line's own; a batch file it starts runs once its redirections are closed,
  // as in DOS: "CALL SUB > OUT.TXT" leaves OUT.TXT empty and SUB's text on the screen.
  void runOuter(const Command& command);
  void runPipeline(const std::vector<Command>& commands);
  void dispatch(const Command& command);
  void runProgram(const Program& program, const Command& command);
  void runBatchLoop(size_t base);
  void runBatchLine(const std::string& raw);
  bool askTerminateBatch();
  // True, with DOS's message, when a command would write through a redirection onto a file
  // that it (or another command of its pipe) reads: "TYPE A.TXT >> A.TXT" would never end and
  // "> A.TXT" would empty the file before it is read.
  bool refuseWritingWhatIsRead(const std::vector<Command>& commands);
  std::map<std::string, std::string> childEnvironment() const;

  Session s_;
  bool dos_programs_only_ = false;
};

}  // namespace cmd

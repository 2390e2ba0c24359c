// COMMAND.COM's executive: one line at a time (typed, from /C, or from a batch file), built-in
// commands, batch files, redirection, pipes and the programs it starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "clock.h"
#include "console.h"
#include "environment.h"
#include "parser.h"
#include "program_search.h"
#include "system.h"

namespace cmd {

// Ctrl-C arrived (set by the SIGINT handler of the program, read and cleared by the executive).
bool interruptPending();
void clearInterrupt();
void installInterruptHandler();

// True when a command word names an internal command ("DIR", "CD..", "ECHO.").
bool isBuiltinWord(std::string_view word);

struct BatchFrame {
  std::string name;  // %0 as typed
  std::vector<std::string> lines;
  size_t next = 0;                  // the line to run next
  std::vector<std::string> params;  // %0, %1, ... before any SHIFT
  size_t shift = 0;
};

struct Settings {
  std::vector<std::string> host_dirs;  // the host's own PATH
  std::string self_dos_path;           // COMMAND.COM itself, for COMSPEC
};

class Interpreter {
 public:
  Interpreter(dos::System& system, Console& console, Clock& clock, Environment env,
              Settings settings);

  // Runs one line as /C or the prompt would, batch files it starts included, to their end.
  void runLine(std::string_view line);
  // The prompt, line after line, until EXIT or the end of the input.
  void runInteractive();

  int errorLevel() const { return error_level_; }
  bool exitRequested() const { return exit_requested_; }
  const Environment& environment() const { return env_; }

  // --- Used by the built-in commands (each in its own file) ------------------------------------
  using Builtin = void (Interpreter::*)(std::string_view tail);
  struct BuiltinEntry {
    const char* name;
    Builtin run;
  };

  void cmdCd(std::string_view tail);
  void cmdMd(std::string_view tail);
  void cmdRd(std::string_view tail);
  void cmdDel(std::string_view tail);
  void cmdRen(std::string_view tail);
  void cmdType(std::string_view tail);
  void cmdCopy(std::string_view tail);
  void cmdDir(std::string_view tail);
  void cmdVol(std::string_view tail);
  void cmdEcho(std::string_view tail);
  void cmdCls(std::string_view tail);
  void cmdVer(std::string_view tail);
  void cmdSet(std::string_view tail);
  void cmdPath(std::string_view tail);
  void cmdPrompt(std::string_view tail);
  void cmdExit(std::string_view tail);
  void cmdRem(std::string_view tail);
  void cmdPause(std::string_view tail);
  void cmdTime(std::string_view tail);
  void cmdDate(std::string_view tail);
  void cmdGoto(std::string_view tail);
  void cmdIf(std::string_view tail);
  void cmdFor(std::string_view tail);
  void cmdCall(std::string_view tail);
  void cmdShift(std::string_view tail);
  void cmdBreak(std::string_view tail);
  void cmdVerify(std::string_view tail);

  // The current prompt text ($ codes expanded).
  std::string promptText();

 private:
  void executeLine(std::string_view line);
  void executeSegment(std::string_view segment);
  void executePipeline(const std::vector<std::string>& segments);
  void dispatch(const ParsedCommand& command);
  bool runBuiltin(const ParsedCommand& command);
  void runProgram(const Program& program, const ParsedCommand& command);
  void startBatch(const Program& program, const ParsedCommand& command, bool call);
  void runBatchLoop(size_t base);
  void runBatchLine(const std::string& raw);
  std::string expandBatchLine(std::string_view line) const;
  bool askTerminateBatch();
  void switchCommand(std::string_view tail, const char* name, bool& state);
  // Asks a Y/N question until the answer is one of them; `if_no_input` at the end of input.
  bool askYesNo(std::string_view question, bool if_no_input);

  bool copyFromConsole(const std::string& target);
  // A file's text on the console, as TYPE shows it (up to ^Z; UTF-8 as it is, else CP437).
  void showText(int fd);
  // `host_target`, when set, is the host path to write instead of the one `target` resolves to.
  bool copyOne(const std::vector<std::string>& sources, const std::string& target, bool ascii,
               bool join, const std::string& host_target = "");

  // Helpers shared by the built-ins.
  void reportError(int dos_error);
  bool pathExists(std::string_view dos_path);
  std::map<std::string, std::string> childEnvironment() const;

  dos::System& system_;
  Console& console_;
  Clock& clock_;
  Environment env_;
  Settings settings_;
  int error_level_ = 0;
  bool echo_ = true;
  bool exit_requested_ = false;
  bool in_for_ = false;
  bool break_ = false;
  bool verify_ = false;
  std::vector<BatchFrame> batch_;
};

}  // namespace cmd

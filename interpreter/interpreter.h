// COMMAND.COM's executive: one line at a time (typed, from /C, or from a batch file), built-in
// commands, batch files, redirection, pipes and the programs it starts.
#pragma once

#include <cstdint>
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

namespace cmd {

// Ctrl-C arrived (set by the SIGINT handler of the program, read and cleared by the executive).
bool interruptPending();
void clearInterrupt();
void installInterruptHandler();

// True when a command word names an internal command ("DIR", "CD..", "ECHO.").
bool isBuiltinWord(std::string_view word);

// One running batch file. As DOS did, it is read a line at a time from where the last line
// ended, so a file changed while it runs goes on from that place and a deleted one stops.
struct BatchFrame {
  std::string name;  // %0 as typed
  std::string host_path;
  // The block of the file last read, kept while the file is unchanged (same file, size and
  // times), so that a line costs a look at the file rather than a read of it.
  struct Block {
    std::string bytes;
    uint64_t start = 0;
    uint64_t identity[6] = {};  // device, inode, size, change and modification times
    bool valid = false;
  } block;
  uint64_t next = 0;       // the byte offset of the line to run next
  bool host_text = false;  // decided by the first line that is not plain ASCII
  bool text_decided = false;
  std::vector<std::string> params;  // %0, %1, ... before any SHIFT
  size_t shift = 0;
  bool caller_echo = true;  // ECHO of the level that started it, back when it ends
};

// IF's parts: [NOT] ERRORLEVEL n | EXIST name | s1==s2, then the command it runs.
struct IfTest {
  enum Kind { kErrorLevel, kExist, kCompare };
  Kind kind = kCompare;
  bool negate = false;
  std::string left, right;   // the number, the name, or the two strings compared
  std::string_view command;  // the rest of the tail
};
// False on a syntax error.
bool parseIf(std::string_view tail, IfTest& test);

// What a batch file or a typed line may grow to: DOS's limits, so that no input can exhaust
// memory.
inline constexpr size_t kMaxLineLength = 127;  // a command line after %-expansion
inline constexpr size_t kMaxBatchDepth = 64;   // CALL inside CALL inside ...
// COMMAND.COM inside COMMAND.COM, across processes (a batch line "TYPE SELF.BAT | COMMAND").
inline constexpr int kMaxInterpreterLevels = 32;

inline constexpr int kNotFoundExitCode = dos::kProgramNotFoundExitCode;

struct Settings {
  std::vector<std::string> host_dirs;  // the host's own PATH
  std::string self_dos_path;           // COMMAND.COM itself, for COMSPEC
};

class Interpreter {
 public:
  Interpreter(dos::System& system, Console& console, Clock& clock, Environment env,
              Settings settings);

  // Runs one line as /C or the prompt would, batch files it starts included, to their end. With
  // `dos_programs_only`, the line's own command is not looked for among the host's programs
  // (the batch files it starts may still run them).
  void runLine(std::string_view line, bool dos_programs_only = false);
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
  // The prompt on the console, the names in it ($P) as glyphs.
  void writePrompt();

 private:
  void executeLine(std::string_view line);
  void executeSegment(std::string_view segment);
  void executePipeline(const std::vector<ParsedCommand>& commands);
  // Runs one parsed command with its redirections in place.
  void runCommand(const ParsedCommand& command);
  // The files a command reads while it runs (host paths): its input redirection, the file TYPE
  // shows, COPY's sources, a batch file it runs, and those of the command IF or CALL runs.
  std::vector<std::string> filesReadBy(const ParsedCommand& command);
  // True, with DOS's message, when a command would write through a redirection onto a file
  // that it (or another command of its pipe) reads: "TYPE A.TXT >> A.TXT" would never end and
  // "> A.TXT" would empty the file before it is read.
  bool refuseWritingWhatIsRead(const std::vector<ParsedCommand>& commands);
  void dispatch(const ParsedCommand& command);
  bool runBuiltin(const ParsedCommand& command);
  void runProgram(const Program& program, const ParsedCommand& command);
  void startBatch(const Program& program, const ParsedCommand& command, bool call);
  void runBatchLoop(size_t base);
  // Ends the batch levels above `keep`, each giving its caller's ECHO state back.
  void endBatches(size_t keep);
  void runBatchLine(const std::string& raw);
  std::string expandBatchLine(std::string_view line) const;
  // The prompt as pieces; `true` marks a piece that holds names.
  std::vector<std::pair<std::string, bool>> promptPieces();
  // A line cut to kMaxLineLength, with DOS's message when it was longer.
  std::string limitLine(std::string line);
  void setVariable(std::string_view name, std::string_view value);
  bool askTerminateBatch();
  void switchCommand(std::string_view tail, const char* name, bool& state);
  // Asks a Y/N question until the answer is one of them; `if_no_input` at the end of input.
  bool askYesNo(std::string_view question, bool if_no_input);

  bool copyFromConsole(const std::string& target);
  void creationError(std::string_view target);
  // A file's text on the console, as TYPE shows it (up to ^Z; UTF-8 as it is, else CP437).
  // False, with DOS's message, when standard output is that file: it would read what it writes.
  bool showText(int fd);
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
  bool dos_programs_only_ = false;
  std::vector<BatchFrame> batch_;
};

}  // namespace cmd

#include "interpreter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "builtin_reads.h"
#include "doslib/cp437.h"
#include "doslib/wildcard.h"
#include "file_identity.h"
#include "host_arguments.h"
#include "launch.h"
#include "messages.h"
#include "redirection.h"
#include "startup.h"

namespace cmd {

namespace {

volatile sig_atomic_t g_interrupted = 0;

void onInterrupt(int) { g_interrupted = 1; }

// Internal commands, matched before any program is searched for (a DIR.EXE is never reached by
// typing DIR).
const Interpreter::BuiltinEntry kBuiltins[] = {
    {"CD", &Interpreter::cmdCd},       {"CHDIR", &Interpreter::cmdCd},
    {"MD", &Interpreter::cmdMd},       {"MKDIR", &Interpreter::cmdMd},
    {"RD", &Interpreter::cmdRd},       {"RMDIR", &Interpreter::cmdRd},
    {"DEL", &Interpreter::cmdDel},     {"ERASE", &Interpreter::cmdDel},
    {"REN", &Interpreter::cmdRen},     {"RENAME", &Interpreter::cmdRen},
    {"TYPE", &Interpreter::cmdType},   {"COPY", &Interpreter::cmdCopy},
    {"DIR", &Interpreter::cmdDir},     {"VOL", &Interpreter::cmdVol},
    {"ECHO", &Interpreter::cmdEcho},   {"CLS", &Interpreter::cmdCls},
    {"VER", &Interpreter::cmdVer},     {"SET", &Interpreter::cmdSet},
    {"PATH", &Interpreter::cmdPath},   {"PROMPT", &Interpreter::cmdPrompt},
    {"EXIT", &Interpreter::cmdExit},   {"REM", &Interpreter::cmdRem},
    {"PAUSE", &Interpreter::cmdPause}, {"TIME", &Interpreter::cmdTime},
    {"DATE", &Interpreter::cmdDate},   {"GOTO", &Interpreter::cmdGoto},
    {"IF", &Interpreter::cmdIf},       {"FOR", &Interpreter::cmdFor},
    {"CALL", &Interpreter::cmdCall},   {"SHIFT", &Interpreter::cmdShift},
    {"BREAK", &Interpreter::cmdBreak}, {"VERIFY", &Interpreter::cmdVerify},
};

std::string parseErrorText(ParseError e) {
  switch (e) {
    case ParseError::kMissingRedirection:
    case ParseError::kEmptyPipeSegment:
    case ParseError::kUnbalancedQuotes:
      return msg::kSyntaxError;
    case ParseError::kNone:
      break;
  }
  return {};
}

std::string signalText(int sig) {
  const char* name = ::strsignal(sig);
  return std::string(msg::kTerminatedBySignal) + std::to_string(sig) + " (" +
         (name ? name : "unknown") + ")";
}

}  // namespace

bool isBuiltinWord(std::string_view word) {
  std::string rest;
  std::string name = internalName(word, rest);
  for (const Interpreter::BuiltinEntry& entry : kBuiltins) {
    if (sameName(name, entry.name)) return true;
  }
  return false;
}

bool interruptPending() { return g_interrupted != 0; }
void clearInterrupt() { g_interrupted = 0; }

void installInterruptHandler() {
  // No SA_RESTART: a read at the prompt must come back when Ctrl-C is pressed.
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  ::sigaction(SIGQUIT, &ign, nullptr);
  ::sigaction(SIGPIPE, &ign, nullptr);
  // A file size limit makes writes fail (reported as a full disk) instead of killing us.
  ::sigaction(SIGXFSZ, &ign, nullptr);
}

Interpreter::Interpreter(dos::System& system, Console& console, Clock& clock, Environment env,
                         Settings settings)
    : system_(system),
      console_(console),
      clock_(clock),
      env_(std::move(env)),
      settings_(std::move(settings)) {
  if (!env_.get("COMSPEC") && !settings_.self_dos_path.empty())
    env_.set("COMSPEC", settings_.self_dos_path);
}

void Interpreter::runLine(std::string_view line, bool dos_programs_only) {
  dos_programs_only_ = dos_programs_only;
  executeLine(line);
  if (!batch_.empty()) runBatchLoop(0);
  dos_programs_only_ = false;
}

std::string Interpreter::limitLine(std::string line) {
  if (line.size() <= kMaxLineLength) return line;
  console_.error(msg::kLineTooLong);
  line.resize(kMaxLineLength);
  return line;
}

void Interpreter::setVariable(std::string_view name, std::string_view value) {
  if (!env_.set(name, value)) console_.error(msg::kOutOfEnvironment);
}

void Interpreter::runInteractive() {
  bool first = true;
  while (!exit_requested_) {
    clearInterrupt();
    // As in a batch file's echo, a blank line sets each prompt off from what came before.
    if (echo_) {
      if (!first) console_.write("\r\n");
      writePrompt();
    }
    first = false;
    std::string line;
    if (!console_.readCommandLine(line)) {
      if (!interruptPending()) break;  // end of input
      console_.write("\r\n");
      continue;
    }
    runLine(limitLine(std::move(line)));
  }
}

void Interpreter::executeLine(std::string_view line) {
  ParseError error;
  std::vector<std::string> segments = splitPipeline(line, error);
  std::vector<ParsedCommand> commands;
  for (const std::string& segment : segments) {
    if (error != ParseError::kNone) break;
    commands.push_back(parseCommand(segment, error));
  }
  if (error != ParseError::kNone) {
    console_.error(parseErrorText(error));
    return;
  }
  if (commands.empty() || refuseWritingWhatIsRead(commands)) return;
  if (commands.size() == 1) {
    runCommand(commands[0]);
  } else {
    executePipeline(commands);
  }
}

void Interpreter::executeSegment(std::string_view segment) {
  ParseError error;
  ParsedCommand command = parseCommand(segment, error);
  if (error != ParseError::kNone) {
    console_.error(parseErrorText(error));
    return;
  }
  if (!refuseWritingWhatIsRead({command})) runCommand(command);
}

void Interpreter::runCommand(const ParsedCommand& command) {
  if (command.word.empty() && command.redirections.empty()) return;
  RedirectionScope scope(system_, command.redirections);
  if (!scope.error().empty()) {
    console_.error(scope.error());
    return;
  }
  console_.takeWriteFailure();
  if (!command.word.empty()) dispatch(command);
  // Output cut short by a full disk is a failure the batch file can test, not a quiet success.
  if (console_.takeWriteFailure()) {
    console_.error(msg::kInsufficientDiskSpace);
    error_level_ = 1;
  }
}

bool Interpreter::refuseWritingWhatIsRead(const std::vector<ParsedCommand>& commands) {
  std::vector<std::string> written;
  for (const ParsedCommand& c : commands) {
    for (const Redirection& r : c.redirections) {
      if (r.kind == Redirection::kInput) continue;
      std::string file = redirectedFile(system_, r);
      if (!file.empty()) written.push_back(std::move(file));
    }
  }
  if (written.empty()) return false;  // the common case costs nothing more
  std::vector<std::string> read;
  for (const ParsedCommand& c : commands) {
    for (std::string& file : filesReadBy(c)) read.push_back(std::move(file));
  }
  if (!anySameFile(written, read)) return false;
  console_.error(msg::kContentLost);
  error_level_ = 1;
  return true;
}

std::vector<std::string> Interpreter::filesReadBy(const ParsedCommand& command) {
  std::vector<std::string> read;
  for (const Redirection& r : command.redirections) {
    if (r.kind != Redirection::kInput) continue;
    std::string file = redirectedFile(system_, r);
    if (!file.empty()) read.push_back(std::move(file));
  }
  if (command.word.empty()) return read;
  std::string rest;
  std::string name = internalName(command.word, rest);
  std::string tail = rest + command.tail;
  auto add = [&read](std::vector<std::string> more) {
    for (std::string& file : more) read.push_back(std::move(file));
  };
  ParseError error;
  if (sameName(name, "TYPE")) {
    add(typeReads(system_, tail));
  } else if (sameName(name, "COPY")) {
    add(copyReads(system_, tail));
  } else if (sameName(name, "IF")) {
    IfTest test;
    if (parseIf(tail, test)) add(filesReadBy(parseCommand(test.command, error)));
  } else if (sameName(name, "CALL")) {
    add(filesReadBy(parseCommand(tail, error)));
  } else if (!isBuiltinWord(command.word)) {
    std::optional<Program> program =
        findProgram(system_, command.word, env_.get("PATH").value_or(""), settings_.host_dirs);
    if (program && program->kind == Program::kBatch) read.push_back(program->host_path);
  }
  return read;
}

// Every segment but the last runs in a copy of the interpreter, connected by real pipes, so
// that "TYPE BIG.TXT | MORE" streams; the last runs here, so that it can change our state.
void Interpreter::executePipeline(const std::vector<ParsedCommand>& commands) {
  std::vector<pid_t> children;
  int input = -1;
  for (size_t i = 0; i + 1 < commands.size(); ++i) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) {
      console_.error(msg::kPipeError);
      break;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
      ::signal(SIGINT, SIG_DFL);
      if (input >= 0) ::dup2(input, STDIN_FILENO);
      ::dup2(p[1], STDOUT_FILENO);
      // Only this segment: the rest of a batch file running the pipe goes on in the parent. A
      // batch file named here runs whole into the pipe, instead of chaining from the parent's.
      batch_.clear();
      runCommand(commands[i]);
      ::_exit(error_level_);
    }
    ::close(p[1]);
    if (input >= 0) ::close(input);
    input = p[0];
    if (pid > 0) children.push_back(pid);
  }
  if (input >= 0) {
    InputScope scope(input);
    runCommand(commands.back());
  }
  for (pid_t pid : children) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

void Interpreter::dispatch(const ParsedCommand& command) {
  const std::string& word = command.word;
  if (word.size() == 2 && word[1] == ':' && std::isalpha(static_cast<unsigned char>(word[0])) &&
      skipDelimiters(command.tail).empty()) {
    if (system_.setCurrentDrive(static_cast<char>(std::toupper(word[0]))) != 0)
      console_.error(msg::kInvalidDrive);
    return;
  }
  if (runBuiltin(command)) return;
  std::string env_path = env_.get("PATH").value_or("");
  // /D: the line's own command must be one of the user's DOS programs.
  bool dos_only = dos_programs_only_ && batch_.empty();
  std::optional<Program> program = findProgram(
      system_, word, env_path, dos_only ? std::vector<std::string>{} : settings_.host_dirs);
  if (program && dos_only && program->kind == Program::kHostProgram) program.reset();
  if (!program) {
    console_.error(msg::kBadCommand);
    // The caller of /D learns from the exit code that nothing was found to run.
    if (dos_only) error_level_ = kNotFoundExitCode;
    return;
  }
  if (program->kind == Program::kBatch) {
    startBatch(*program, command, false);
  } else {
    runProgram(*program, command);
  }
}

bool Interpreter::runBuiltin(const ParsedCommand& command) {
  std::string rest;
  std::string name = internalName(command.word, rest);
  for (const BuiltinEntry& entry : kBuiltins) {
    if (sameName(name, entry.name)) {
      std::string tail = rest + command.tail;
      (this->*entry.run)(tail);
      return true;
    }
  }
  return false;
}

std::map<std::string, std::string> Interpreter::childEnvironment() const {
  std::map<std::string, std::string> env = env_.toHost();
  std::string dos_path = env_.get("PATH").value_or("");
  env["PATH"] = hostSearchPath(system_, dos_path, settings_.host_dirs);
  // The DOS PATH and the host's own PATH travel separately, so that a COMMAND.COM started from
  // here finds both again.
  env[kDosPathVariable] = dos::dosNameToHost(dos_path);
  std::string host;
  for (const std::string& d : settings_.host_dirs) host += (host.empty() ? "" : ":") + d;
  env[kHostPathVariable] = host;
  // Host shells trust PWD when it names the working directory; keep it true.
  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd)) env["PWD"] = cwd;
  system_.handOverEnvironment(env);
  return env;
}

void Interpreter::runProgram(const Program& program, const ParsedCommand& command) {
  LaunchRequest request;
  request.host_path = program.host_path;
  // Our own programs take DOS paths; a host program gets the host path of one that exists.
  bool ours = program.kind == Program::kDosProgram;
  for (const std::string& a : programArguments(command.tail))
    request.args.push_back(ours ? dos::dosNameToHost(a) : hostArgument(system_, a));
  request.env = childEnvironment();
  request.dos_extension = program.kind == Program::kDosProgram;
  request.dos_tail = command.tail;
  // Our own programs (COMMAND.COM, the utilities) hand back their current directories.
  request.hand_back = program.kind == Program::kDosProgram;
  clearInterrupt();
  LaunchResult r = launchProgram(request, system_);
  std::string shown = dos::upperCase(dos::baseName(program.dos_path));
  switch (r.outcome) {
    case LaunchResult::kExited:
      error_level_ = r.exit_code;
      break;
    case LaunchResult::kSignalled:
      error_level_ = r.exit_code;
      if (r.signal == SIGINT) {
        console_.write("\r\n");
      } else {
        console_.error(signalText(r.signal));
      }
      if (r.signal != SIGINT) clearInterrupt();
      return;
    case LaunchResult::kDosExecutable:
      console_.error(std::string(msg::kCannotRunDosProgram) + shown);
      error_level_ = 1;
      break;
    case LaunchResult::kAccessDenied:
      console_.error(msg::kAccessDenied);
      error_level_ = 1;
      break;
    case LaunchResult::kNotStarted:
      console_.error(std::string(msg::kCannotStart) + shown + ": " + std::strerror(r.error));
      error_level_ = 1;
      break;
  }
  // A program that caught Ctrl-C itself (an editor) has dealt with it.
  clearInterrupt();
}

bool Interpreter::askYesNo(std::string_view question, bool if_no_input) {
  for (;;) {
    console_.writeGlyphs(question);
    console_.write(" ");
    std::string answer;
    if (!console_.readAnswer(answer)) {
      console_.write("\r\n");
      return if_no_input;
    }
    std::string_view a = skipDelimiters(answer);
    if (!a.empty() && (a[0] == 'Y' || a[0] == 'y')) return true;
    if (!a.empty() && (a[0] == 'N' || a[0] == 'n')) return false;
  }
}

void Interpreter::reportError(int dos_error) {
  switch (dos_error) {
    case dos::kFileNotFound:
    case dos::kNoMoreFiles:
      console_.error(msg::kFileNotFound);
      break;
    case dos::kPathNotFound:
      console_.error(msg::kPathNotFound);
      break;
    case dos::kInvalidDrive:
      console_.error(msg::kInvalidDrive);
      break;
    case dos::kAccessDenied:
      console_.error(msg::kAccessDenied);
      break;
    default:
      console_.error(std::string(dos::errorText(dos_error)));
      break;
  }
}

bool Interpreter::pathExists(std::string_view dos_path) {
  // NUL is there in every folder: "IF EXIST C:\WORK\NUL" is DOS's test for a folder.
  std::string base = dos::upperCase(dos::baseName(dos_path));
  if (base == "NUL" || base.rfind("NUL.", 0) == 0) {
    std::string folder(dos_path.substr(0, dos_path.size() - dos::baseName(dos_path).size()));
    dos::ResolvedPath r;
    int attributes = 0;
    if (folder.empty()) return true;
    return system_.resolve(folder, r) == 0 && r.exists &&
           system_.getAttributes(folder, attributes) == 0 && (attributes & dos::kDirectory);
  }
  // Otherwise files only, as in DOS: a folder is tested through its NUL.
  if (dos::hasWildcards(dos_path)) {
    std::vector<dos::DirEntry> entries;
    if (system_.list(dos_path, 0, entries) != 0) return false;
    return std::any_of(entries.begin(), entries.end(),
                       [](const dos::DirEntry& e) { return !(e.attributes & dos::kDirectory); });
  }
  dos::ResolvedPath r;
  int attributes = 0;
  return system_.resolve(dos_path, r) == 0 && r.exists &&
         system_.getAttributes(dos_path, attributes) == 0 && !(attributes & dos::kDirectory);
}

}  // namespace cmd

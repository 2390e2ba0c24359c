#include "interpreter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "builtins/builtin.h"
#include "dos_limits.h"
#include "doslib/cp437.h"
#include "doslib/program_environment.h"
#include "doslib/wildcard.h"
#include "file_identity.h"
#include "host_arguments.h"
#include "interrupt.h"
#include "launch.h"
#include "messages.h"
#include "prompt.h"
#include "redirection.h"
#include "startup.h"

namespace cmd {

namespace {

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

// "C:" alone changes the current drive.
bool isDriveChange(const Command& c) {
  return c.word.size() == 2 && c.word[1] == ':' &&
         std::isalpha(static_cast<unsigned char>(c.word[0])) && skipDelimiters(c.tail).empty();
}

}  // namespace

Interpreter::Interpreter(dos::System& system, Console& console, Clock& clock, Environment env,
                         Settings settings)
    : s_(system, console, clock, std::move(env), std::move(settings)) {
  s_.executive = this;
  if (!s_.env.get("COMSPEC") && !s_.settings.self_dos_path.empty())
    s_.env.set("COMSPEC", s_.settings.self_dos_path);
}

void Interpreter::runLine(std::string_view line, bool dos_programs_only) {
  dos_programs_only_ = dos_programs_only;
  runParsed(parseLine(line));
  if (!s_.batches.empty()) runBatchLoop(0);
  dos_programs_only_ = false;
}

void Interpreter::runInteractive() {
  bool first = true;
  while (!s_.exit_requested) {
    clearInterrupt();
    // As in a batch file's echo, a blank line sets each prompt off from what came before.
    if (s_.echo) {
      if (!first) s_.console.write("\r\n");
      writePrompt(s_);
    }
    first = false;
    std::string line;
    if (!s_.console.readCommandLine(line)) {
      if (!interruptPending()) break;  // end of input
      s_.console.write("\r\n");
      continue;
    }
    if (line.size() > kMaxLineLength) {
      s_.console.error(msg::kLineTooLong);
      line.resize(kMaxLineLength);
    }
    runLine(line);
  }
}

void Interpreter::runText(std::string_view line) { runParsed(parseLine(line)); }

void Interpreter::runParsed(const Line& line) {
  if (line.error != ParseError::kNone) {
    s_.console.error(parseErrorText(line.error));
    return;
  }
  if (line.commands.empty() || refuseWritingWhatIsRead(line.commands)) return;
  if (line.commands.size() == 1) {
    runOuter(line.commands[0]);
  } else {
    runPipeline(line.commands);
  }
}

void Interpreter::runOuter(const Command& command) {
  size_t depth = s_.batches.size();
  run(command);
  if (s_.batches.size() > depth) runBatchLoop(depth);
}

void Interpreter::run(const Command& command) {
  if (command.word.empty() && command.redirections.empty()) return;
  RedirectionScope scope(s_.system, command.redirections);
  if (!scope.error().empty()) {
    s_.console.error(scope.error());
    return;
  }
  s_.console.takeWriteFailure();
  if (!command.word.empty()) dispatch(command);
  // Output cut short by a full disk is a failure the batch file can test, not a quiet success.
  if (s_.console.takeWriteFailure()) {
    s_.console.error(msg::kInsufficientDiskSpace);
    s_.error_level = 1;
  }
}

bool Interpreter::refuseWritingWhatIsRead(const std::vector<Command>& commands) {
  std::vector<std::string> written;
  for (const Command& c : commands) {
    for (const Redirection& r : c.redirections) {
      if (r.kind == Redirection::kInput) continue;
      std::string file = redirectedFile(s_.system, r);
      if (!file.empty()) written.push_back(std::move(file));
    }
  }
  if (written.empty()) return false;  // the common case costs nothing more
  std::vector<std::string> read;
  for (const Command& c : commands) {
    for (std::string& file : filesReadBy(c)) read.push_back(std::move(file));
  }
  if (!anySameFile(written, read)) return false;
  s_.console.error(msg::kContentLost);
  s_.error_level = 1;
  return true;
}

std::vector<std::string> Interpreter::filesReadBy(const Command& command) {
  std::vector<std::string> read;
  for (const Redirection& r : command.redirections) {
    if (r.kind != Redirection::kInput) continue;
    std::string file = redirectedFile(s_.system, r);
    if (!file.empty()) read.push_back(std::move(file));
  }
  if (command.word.empty()) return read;
  if (const Builtin* row = findBuiltin(command.name)) {
    Invocation call{command, command.builtin_tail, {}};
    std::string bad;
    if (row->reads &&
        (!row->switches || splitArguments(call.tail, row->switches, call.args, bad))) {
      for (std::string& file : row->reads(s_, call)) read.push_back(std::move(file));
    }
    return read;
  }
  std::optional<Program> program = s_.findProgramFor(command.word);
  if (program && program->kind == Program::kBatch) read.push_back(program->host_path);
  return read;
}

// Every command but the last runs in a copy of the interpreter, connected by real pipes, so
// that "TYPE BIG.TXT | MORE" streams; the last runs here, so that it can change our state.
void Interpreter::runPipeline(const std::vector<Command>& commands) {
  std::vector<pid_t> children;
  int input = -1;
  for (size_t i = 0; i + 1 < commands.size(); ++i) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) {
      s_.console.error(msg::kPipeError);
      break;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
      ::signal(SIGINT, SIG_DFL);
      if (input >= 0) ::dup2(input, STDIN_FILENO);
      ::dup2(p[1], STDOUT_FILENO);
      // Only this command: the rest of a batch file running the pipe goes on in the parent. A
      // batch file named here runs whole into the pipe, instead of chaining from the parent's.
      s_.batches.clear();
      runOuter(commands[i]);
      ::_exit(s_.error_level);
    }
    ::close(p[1]);
    if (input >= 0) ::close(input);
    input = p[0];
    if (pid > 0) children.push_back(pid);
  }
  if (input >= 0) {
    InputScope scope(input);
    runOuter(commands.back());
  }
  for (pid_t pid : children) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

void Interpreter::dispatch(const Command& command) {
  if (isDriveChange(command)) {
    if (s_.system.setCurrentDrive(static_cast<char>(std::toupper(command.word[0]))) != 0)
      s_.console.error(msg::kInvalidDrive);
    return;
  }
  if (const Builtin* row = findBuiltin(command.name)) {
    Invocation call{command, command.builtin_tail, {}};
    if (prepareInvocation(s_, *row, call)) row->run(s_, call);
    return;
  }
  // /D: the line's own command must be one of the user's DOS programs.
  bool dos_only = dos_programs_only_ && s_.batches.empty();
  std::optional<Program> program =
      dos_only ? findProgram(s_.system, command.word, s_.env.get("PATH").value_or(""), {})
               : s_.findProgramFor(command.word);
  if (program && dos_only && program->kind == Program::kHostProgram) program.reset();
  if (!program) {
    s_.console.error(msg::kBadCommand);
    // The caller of /D learns from the exit code that nothing was found to run.
    if (dos_only) s_.error_level = kNotFoundExitCode;
    return;
  }
  if (program->kind == Program::kBatch) {
    startBatch(*program, command, false);
  } else {
    runProgram(*program, command);
  }
}

std::map<std::string, std::string> Interpreter::childEnvironment() const {
  std::map<std::string, std::string> env = s_.env.toHost();
  std::string dos_path = s_.env.get("PATH").value_or("");
  env["PATH"] = hostSearchPath(s_.system, dos_path, s_.settings.host_dirs);
  // The DOS PATH and the host's own PATH travel separately, so that a COMMAND.COM started from
  // here finds both again.
  env[kDosPathVariable] = dos::dosNameToHost(dos_path);
  std::string host;
  for (const std::string& d : s_.settings.host_dirs) host += (host.empty() ? "" : ":") + d;
  env[kHostPathVariable] = host;
  // Host shells trust PWD when it names the working directory; keep it true.
  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd)) env["PWD"] = cwd;
  s_.system.handOverEnvironment(env);
  return env;
}
void Interpreter::runProgram(const Program& program, const Command& command) {
  LaunchRequest request;
  request.host_path = program.host_path;
  // Our own programs take DOS paths; a host program gets the host path of one that exists.
  bool ours = program.kind == Program::kDosProgram;
  for (const std::string& a : programArguments(command.tail))
    request.args.push_back(ours ? dos::dosNameToHost(a) : hostArgument(s_.system, a));
  request.env = childEnvironment();
  // And the tail as typed, which tells a quoted string from a word (FIND "text").
  if (ours) request.env[dos::kCommandTailVariable] = dos::dosNameToHost(command.tail);
  request.dos_extension = program.kind == Program::kDosProgram;
  request.dos_tail = command.tail;
  // Our own programs (COMMAND.COM, the utilities) hand back their current directories.
  request.hand_back = program.kind == Program::kDosProgram;
  clearInterrupt();
  LaunchResult r = launchProgram(request, s_.system);
  std::string shown = dos::upperCase(dos::baseName(program.dos_path));
  switch (r.outcome) {
    case LaunchResult::kExited:
      s_.error_level = r.exit_code;
      break;
    case LaunchResult::kSignalled:
      s_.error_level = r.exit_code;
      if (r.signal == SIGINT) {
        s_.console.write("\r\n");
      } else {
        s_.console.error(signalText(r.signal));
      }
      if (r.signal != SIGINT) clearInterrupt();
      return;
    case LaunchResult::kDosExecutable:
      s_.console.error(std::string(msg::kCannotRunDosProgram) + shown);
      s_.error_level = 1;
      break;
    case LaunchResult::kAccessDenied:
      s_.console.error(msg::kAccessDenied);
      s_.error_level = 1;
      break;
    case LaunchResult::kNotStarted:
      s_.console.error(std::string(msg::kCannotStart) + shown + ": " + std::strerror(r.error));
      s_.error_level = 1;
      break;
  }
  // A program that caught Ctrl-C itself (an editor) has dealt with it.
  clearInterrupt();
}

}  // namespace cmd

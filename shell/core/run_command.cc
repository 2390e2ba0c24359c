#include "core/run_command.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "doslib/child_process.h"
#include "doslib/cp437.h"
#include "doslib/interpreter_contract.h"
#include "doslib/program_arguments.h"

extern char** environ;

namespace tf {

namespace {

bool isRunnableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::map<std::string, std::string> processEnvironment() {
  std::map<std::string, std::string> env;
  for (char** p = environ; p && *p; ++p) {
    std::string e(*p);
    size_t eq = e.find('=');
    if (eq != std::string::npos && eq > 0) env[e.substr(0, eq)] = e.substr(eq + 1);
  }
  return env;
}

}  // namespace

InterpreterRunner::InterpreterRunner(dos::System& system, TerminalHandoff& terminal,
                                     std::string dos_programs_dir)
    : system_(system), terminal_(terminal), dos_programs_dir_(std::move(dos_programs_dir)) {}

int InterpreterRunner::interpreterPath(std::string& host_path) const {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec && *comspec) {
    std::string value = comspec;
    if (value[0] == '/' && isRunnableFile(value)) {
      host_path = value;
      return 0;
    }
    dos::ResolvedPath r;
    int err = system_.resolve(dos::dosArgument(system_, value), r);
    if (err != 0) return err;
    if (!r.exists) return dos::kFileNotFound;
    if (!isRunnableFile(r.host_path)) return dos::kAccessDenied;
    host_path = r.host_path;
    return 0;
  }
  std::string ours = dos_programs_dir_ + "/COMMAND.COM";
  if (!isRunnableFile(ours)) return dos::kFileNotFound;
  host_path = ours;
  return 0;
}

int InterpreterRunner::run(const std::string& line) { return start(line, false); }

int InterpreterRunner::runDosProgram(const std::string& line, bool& found) {
  int error = start(line, true);
  found = last_exit_status_ != dos::kProgramNotFoundExitCode;
  return error;
}

int InterpreterRunner::start(const std::string& line, bool dos_programs_only) {
  last_exit_status_ = -1;
  if (line.size() > kMaxLine) return dos::kInvalidData;
  std::string path;
  if (int err = interpreterPath(path); err != 0) return err;

  dos::ChildRequest request;
  request.path = path;
  if (!line.empty()) {
    if (dos_programs_only) request.args.emplace_back(dos::kDosProgramsOnlySwitch);
    request.args.emplace_back("/C");
    request.args.push_back(dos::dosNameToHost(line));
  }
  request.env = processEnvironment();
  // Our COMMAND.COM goes back to this alternate screen after a full-screen program left it.
  request.env[dos::kAlternateScreenVariable] = std::string(1, '1');
  request.hand_back = &system_;
  request.ignore_interrupts = true;
  terminal_.beforeChild();
  dos::ChildResult r = dos::runChild(request);
  if (r.exec_error == 0 && WIFEXITED(r.status)) last_exit_status_ = WEXITSTATUS(r.status);
  terminal_.afterChild();
  return r.exec_error != 0 ? dos::errorFromErrno(r.exec_error) : 0;
}

}  // namespace tf

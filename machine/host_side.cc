#include "machine/host_side.h"

#include <sys/wait.h>

#include <cerrno>

#include "doslib/child_process.h"
#include "doslib/cp437.h"
#include "doslib/dos_error.h"
#include "doslib/program_environment.h"

namespace machine {

namespace {

constexpr std::string_view kDosPathVariable = "TALLYFORGE_PATH";

}  // namespace

DosEnvironment dosEnvironment(char** environ_list, const dos::System& system,
                              const std::string& dos_programs_dir) {
  DosEnvironment env;
  bool have_comspec = false;
  for (char** p = environ_list; p && *p; ++p) {
    std::string_view e(*p);
    size_t eq = e.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    std::string_view name = e.substr(0, eq);
    if (dos::isHandOverVariable(name) || name == "PATH") continue;
    if (name == "COMSPEC") have_comspec = true;
    env.emplace_back(dos::utf8ToCp437(name), dos::utf8ToCp437(e.substr(eq + 1)));
  }
  std::string path = dos::environmentValue(environ_list, kDosPathVariable);
  if (path.empty()) path = system.hostToDos(dos_programs_dir);
  env.emplace_back("PATH", dos::utf8ToCp437(path));
  if (!have_comspec) {
    std::string comspec = system.hostToDos(dos_programs_dir + "/COMMAND.COM");
    if (!comspec.empty()) env.emplace_back("COMSPEC", comspec);
  }
  return env;
}

HostPrograms::HostPrograms(dos::System& system, char** environ_list) : system_(system) {
  for (char** p = environ_list; p && *p; ++p) {
    std::string_view e(*p);
    size_t eq = e.find('=');
    if (eq == std::string_view::npos) continue;
    host_env_[std::string(e.substr(0, eq))] = std::string(e.substr(eq + 1));
  }
}

int HostPrograms::run(const std::string& host_path, bool ours, std::string_view tail_cp437,
                      const DosEnvironment& env, int& error) {
  dos::ChildRequest child;
  child.path = host_path;
  for (const std::string& a : dos::splitCommandTail(tail_cp437))
    child.args.push_back(dos::dosNameToHost(a));
  child.env = host_env_;
  // What the program set in its environment goes on; PATH stays the host's, with the DOS PATH
  // beside it for our programs.
  for (const auto& [name, value] : env) {
    std::string host_name = dos::dosNameToHost(name);
    if (host_name == "PATH") {
      child.env[std::string(kDosPathVariable)] = dos::dosNameToHost(value);
    } else {
      child.env[host_name] = dos::dosNameToHost(value);
    }
  }
  // Our programs also get the tail as typed, as COMMAND.COM hands it to them: FIND tells a quoted
  // text from a word by it. What the machine itself was handed is no child's.
  child.env.erase(dos::kCommandTailVariable);
  if (ours) child.env[dos::kCommandTailVariable] = dos::dosNameToHost(tail_cp437);
  child.hand_back = &system_;
  child.ignore_interrupts = true;
  dos::ChildResult r = dos::runChild(child);
  if (r.exec_error != 0) {
    error = r.exec_error == ENOENT ? dos::kFileNotFound : dos::kAccessDenied;
    return -1;
  }
  if (WIFSIGNALED(r.status)) return (128 + WTERMSIG(r.status)) & 0xff;
  return WEXITSTATUS(r.status);
}

}  // namespace machine

#include "launch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "doslib/child_process.h"
#include "doslib/cp437.h"

namespace cmd {

ProgramFormat programFormat(const std::string& host_path) {
  int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ProgramFormat::kUnreadable;
  unsigned char head[4] = {0, 0, 0, 0};
  ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  if (n >= 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
    return ProgramFormat::kHost;
  if (n >= 2 && head[0] == '#' && head[1] == '!') return ProgramFormat::kHost;
  if (n >= 2 && ((head[0] == 'M' && head[1] == 'Z') || (head[0] == 'Z' && head[1] == 'M')))
    return ProgramFormat::kDosMz;
  return ProgramFormat::kUnknown;
}

std::string dosMachinePath(const std::string& dos_programs_dir) {
  size_t slash = dos_programs_dir.rfind('/');
  std::string parent = slash == std::string::npos ? "." : dos_programs_dir.substr(0, slash);
  return (parent.empty() ? "/" : parent) + "/tallyforge-machine";
}

namespace {

// The folder this program runs from (COMMAND.COM is in the folder of our DOS programs).
std::string ownFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string self(buf, static_cast<size_t>(n));
  return self.substr(0, self.rfind('/'));
}

}  // namespace

LaunchResult launchProgram(const LaunchRequest& request, dos::System& system) {
  LaunchResult result;
  ProgramFormat format = programFormat(request.host_path);
  // An MZ header says what the file is whatever its permissions (one copied from a DOS disk by
  // host tools has no run permission), and so does a .COM that is no host program.
  bool genuine = format == ProgramFormat::kDosMz ||
                 (request.dos_extension && format == ProgramFormat::kUnknown);
  if (!genuine &&
      (format == ProgramFormat::kUnreadable || ::access(request.host_path.c_str(), X_OK) != 0)) {
    result.outcome = LaunchResult::kAccessDenied;
    return result;
  }
  dos::ChildRequest child;
  child.path = request.host_path;
  child.args = request.args;
  if (genuine) {
    child.path = dosMachinePath(ownFolder());
    if (::access(child.path.c_str(), X_OK) != 0) {
      result.outcome = LaunchResult::kDosExecutable;
      return result;
    }
    child.args = {request.host_path, dos::cp437ToUtf8(request.dos_tail)};
  }
  child.env = request.env;
  if (request.hand_back) child.hand_back = &system;
  // Started by the shell on its alternate screen: back to it after a full-screen program.
  const char* alternate = std::getenv(dos::kAlternateScreenVariable);
  child.back_to_alternate_screen = alternate && std::string_view(alternate) == "1";
  dos::ChildResult r = dos::runChild(child);
  int exec_error = r.exec_error;
  int status = r.status;
  if (exec_error != 0) {
    result.outcome = exec_error == EACCES    ? LaunchResult::kAccessDenied
                     : exec_error == ENOEXEC ? LaunchResult::kDosExecutable
                                             : LaunchResult::kNotStarted;
    result.error = exec_error;
    return result;
  }
  if (WIFSIGNALED(status)) {
    result.outcome = LaunchResult::kSignalled;
    result.signal = WTERMSIG(status);
    result.exit_code = (128 + result.signal) & 0xff;
  } else {
    result.exit_code = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace cmd

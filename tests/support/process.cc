#include "tests/support/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "doslib/write_all.h"

namespace tf::support {

namespace {

// Everything the child needs, prepared before fork(): only async-signal-safe calls follow it.
struct ChildPlan {
  std::vector<std::string> env_strings;
  std::vector<char*> argv;
  std::vector<char*> envp;   // empty: the test's own environment with `env` set on top
  rlim_t process_limit = 0;  // RLIMIT_NPROC for the child, 0: none
  uid_t run_as = 0;          // as root: the user id the limited child runs as, else 0
};

// How many processes run under our real user id now (the limit counts them all).
rlim_t processesOfThisUser() {
  rlim_t count = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return count;
  const std::string wanted = "Uid:\t" + std::to_string(getuid()) + "\t";
  while (dirent* e = readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream status(std::string("/proc/") + e->d_name + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Uid:", 0) != 0) continue;
      if (line.rfind(wanted, 0) == 0) ++count;
      break;
    }
  }
  closedir(proc);
  return count;
}

// The process limit of a plan: as root a user id of its own (none of the machine's accounts
// sits this high), else the processes we already run plus the ones allowed.
void planProcessLimit(ChildPlan& p, unsigned limit) {
  if (limit == 0) return;
  if (geteuid() == 0) {
    p.run_as = static_cast<uid_t>(0x7ff00000u + (static_cast<unsigned>(getpid()) & 0xfffffu));
    p.process_limit = limit;
  } else {
    p.process_limit = processesOfThisUser() + limit;
  }
}

std::map<std::string, std::string> childEnvironment(const ProcessOptions& options) {
  std::map<std::string, std::string> env;
  if (options.clean_env) {
    env = {{"PATH", "/usr/bin:/bin"}, {"LANG", "C.UTF-8"}, {"TZ", "UTC"}};
  } else {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const size_t eq = text.find('=');
      if (eq != std::string::npos) env[text.substr(0, eq)] = text.substr(eq + 1);
    }
  }
  for (const auto& [name, value] : options.env) env[name] = value;
  return env;
}

ChildPlan plan(std::vector<std::string>& argv, const ProcessOptions& options) {
  ChildPlan p;
  for (const auto& [name, value] : childEnvironment(options)) {
    p.env_strings.push_back(name + "=" + value);
  }
  for (std::string& arg : argv) p.argv.push_back(arg.data());
  p.argv.push_back(nullptr);
  for (std::string& entry : p.env_strings) p.envp.push_back(entry.data());
  p.envp.push_back(nullptr);
  planProcessLimit(p, options.process_limit);
  return p;
}

// In the child: the working folder, the file size and process limits, the default signals, then
// exec.
[[noreturn]] void becomeProgram(const ChildPlan& p, const ProcessOptions& options) {
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
  if (options.file_size_limit != 0) {
    const struct rlimit limit = {static_cast<rlim_t>(options.file_size_limit),
                                 static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead
  }
  if (p.process_limit != 0) {
    const struct rlimit limit = {p.process_limit, p.process_limit};
    if (setrlimit(RLIMIT_NPROC, &limit) != 0) _exit(126);
    if (p.run_as != 0 &&
        (setgroups(0, nullptr) != 0 || setgid(p.run_as) != 0 || setuid(p.run_as) != 0)) {
      _exit(126);
    }
  }
  signal(SIGPIPE, SIG_DFL);
  execvpe(p.argv[0], p.argv.data(), p.envp.data());
  _exit(127);
}

int statusOf(int wait_status, ProcessResult* result) {
  if (WIFEXITED(wait_status)) {
    result->exit_code = WEXITSTATUS(wait_status);
    return result->status = result->exit_code;
  }
  result->signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
  return result->status = 128 + result->signal;
}

int reap(pid_t pid) {
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  return wait_status;
}

void closeIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv_in, const ProcessOptions& options) {
  std::vector<std::string> argv = argv_in;
  const ChildPlan p = plan(argv, options);
  int in[2], out[2], err[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
      (options.separate_stderr && pipe2(err, O_CLOEXEC) != 0)) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(options.separate_stderr ? err[1] : out[1], 2);
    becomeProgram(p, options);
  }
  close(in[0]);
  close(out[1]);
  if (err[1] >= 0) close(err[1]);
  // A child that stops reading must not kill the test with SIGPIPE.
  struct sigaction ignore = {}, saved = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &saved);
  dos::writeAll(in[1], options.input);
  if (!options.interrupt_when) closeIfOpen(in[1]);

  ProcessResult result;
  bool interrupted = false;
  char buffer[65536];
  while (out[0] >= 0 || err[0] >= 0) {
    pollfd watch[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    if (poll(watch, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (watch[i].fd < 0 || watch[i].revents == 0) continue;
      const ssize_t got = read(watch[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        closeIfOpen(i == 0 ? out[0] : err[0]);
        continue;
      }
      (i == 0 ? result.output : result.errors).append(buffer, static_cast<size_t>(got));
      if (i == 0 && options.interrupt_when && !interrupted &&
          options.interrupt_when(result.output)) {
        interrupted = true;
        kill(pid, SIGINT);
        dos::writeAll(in[1], options.after_interrupt);
        closeIfOpen(in[1]);
      }
    }
  }
  closeIfOpen(in[1]);
  sigaction(SIGPIPE, &saved, nullptr);
  statusOf(reap(pid), &result);
  return result;
}

pid_t startProcess(const std::vector<std::string>& argv_in, const ProcessOptions& options) {
  std::vector<std::string> argv = argv_in;
  const ChildPlan p = plan(argv, options);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    becomeProgram(p, options);
  }
  return pid;
}

int waitProcess(pid_t pid) {
  ProcessResult result;
  return statusOf(reap(pid), &result);
}

bool haveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string dosProgramsFolder() {
  const char* build = std::getenv("TF_BUILD_DIR");
  return std::string(build ? build : ".") + "/dos";
}

}  // namespace tf::support

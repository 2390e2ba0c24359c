// Runs one command line N times, one after another, and prints the wall seconds of all N runs
// and the largest resident size of any run (KiB). Short programs (an interpreter's start) are
// timed here rather than from a script, whose own start of a process would hide theirs.
//   repeat_run N STDIN STDOUT PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: repeat_run N STDIN STDOUT PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  long runs = std::atol(argv[1]);
  int in = ::open(argv[2], O_RDONLY | O_CLOEXEC);
  int out = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0 || runs < 1) {
    std::perror("repeat_run");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  long peak = 0;
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < runs; ++i) {
    ::lseek(in, 0, SEEK_SET);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[4], &actions, nullptr, argv + 4, environ) != 0) {
      std::perror(argv[4]);
      return 2;
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "repeat_run: %s failed\n", argv[4]);
      return 1;
    }
    if (usage.ru_maxrss > peak) peak = usage.ru_maxrss;
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %ld\n", took.count(), peak);
  return 0;
}

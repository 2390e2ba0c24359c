// A temporary folder mapped as drive C: (and more drives when a test maps them) for running the
// build's DOS programs on it as real processes, as the shell and COMMAND.COM start them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace tf::support {

// The build's and the sources' folders, from the test environment (TF_BUILD_DIR, TF_SOURCE_DIR).
std::string buildFolder();
std::string sourceFolder();
// A DOS program of the build by its DOS name ("PKZIP.EXE"), in the build's dos/ folder.
std::string dosProgram(const std::string& name);

class DosDrive : public TempFolder {
 public:
  explicit DosDrive(const std::string& prefix = "dos-drive") : TempFolder(prefix) {}

  // Maps another drive letter to a host folder.
  void map(char letter, const std::string& host_folder);
  // The drive map, as TALLYFORGE_DRIVES has it: C: this folder, then the drives mapped.
  std::string driveMap() const;
  // Files the programs write may grow no larger (RLIMIT_FSIZE: a full disk), when not 0.
  void limitFileSize(uint64_t bytes) { file_size_limit_ = bytes; }

  // How a program is started on the drives: TALLYFORGE_DRIVES set, then each "NAME=value" of
  // `env`; in folder `cwd` below C:'s folder ("" its root).
  ProcessOptions options(const std::string& cwd = "",
                         const std::vector<std::string>& env = {}) const;
  // Runs `program` (a DOS program of the build by its DOS name, else a host program by path or
  // by name on the PATH) with `args`, `input` fed to its standard input.
  ProcessResult run(const std::string& program, const std::vector<std::string>& args,
                    const std::string& cwd = "", const std::string& input = "",
                    const std::vector<std::string>& env = {}) const;
  // The same started at once, its output thrown away; wait() gives its exit status, or 128 + the
  // signal that ended it.
  pid_t start(const std::string& program, const std::vector<std::string>& args,
              const std::string& cwd = "", const std::vector<std::string>& env = {}) const;
  static int wait(pid_t pid) { return waitProcess(pid); }

 private:
  std::vector<std::string> argv(const std::string& program,
                                const std::vector<std::string>& args) const;

  std::string other_drives_;  // ";D=/host/folder" for each drive mapped
  uint64_t file_size_limit_ = 0;
};

}  // namespace tf::support

// Running the built programs as real processes in a temporary C: drive.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace arc::testing {

struct Outcome {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};

// A temporary folder mapped as drive C:, removed at the end.
class TempDrive {
 public:
  TempDrive();
  ~TempDrive();
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path(const std::string& relative) const { return root_ / relative; }
  void write(const std::string& relative, const std::string& data) const;
  std::string read(const std::string& relative) const;

  // Runs `program` (a DOS program name in the build's dos/ folder, or a host program on the
  // PATH) with `args` in the host folder `cwd` below the drive, feeding `input` on stdin.
  // Limits the size of files the programs may write (RLIMIT_FSIZE), to make writes fail.
  void limitFileSize(long bytes) { file_size_limit_ = bytes; }

  Outcome run(const std::string& program, const std::vector<std::string>& args,
              const std::string& cwd = "", const std::string& input = "",
              const std::vector<std::string>& extra_env = {}) const;

  // Starts a DOS program of the build in the host folder `cwd` below the drive and returns at
  // once, with its output thrown away; `wait` gives its exit code (128 + N when signal N ended it).
  int start(const std::string& program, const std::vector<std::string>& args,
            const std::string& cwd = "", const std::vector<std::string>& extra_env = {}) const;
  static int wait(int pid);

 private:
  std::filesystem::path root_;
  long file_size_limit_ = 0;
};

// The build's dos/ folder.
std::filesystem::path dosProgramsFolder();
// True when a host program is on the PATH.
bool hostHas(const std::string& program);

}  // namespace arc::testing

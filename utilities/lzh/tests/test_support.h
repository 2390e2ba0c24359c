// Helpers the LZH tests share: temporary folders, files, and running programs for real.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lzh_test {

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& data);
bool exists(const std::string& path);

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string output;  // stdout and stderr together
};

struct RunOptions {
  std::string cwd;
  std::map<std::string, std::string> env;  // added to the environment
  std::string input;                       // fed to stdin
  long file_size_limit = -1;               // RLIMIT_FSIZE for the child, in bytes
};

// Runs `argv` (argv[0] a path or a name on PATH) and waits for it.
RunResult run(const std::vector<std::string>& argv, const RunOptions& options = {});

// True when a host program is on the PATH.
bool haveProgram(const std::string& name);

// Deterministic test data.
std::string textPayload(size_t size, uint32_t seed);
std::string randomPayload(size_t size, uint32_t seed);

// Folders of the build and the sources, from the test environment.
std::string buildDir();
std::string sourceDir();

}  // namespace lzh_test

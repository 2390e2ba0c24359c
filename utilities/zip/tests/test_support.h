// Helpers for the ZIP tests: temporary folders, files, crafted archives and child processes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ziptest {

// A fresh folder below $TMPDIR (or /tmp), removed with everything in it at the end.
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

void writeFile(const std::string& path, const std::string& data);  // makes the folders too
std::string readFile(const std::string& path);
bool exists(const std::string& path);
// Every path below `dir` (files, folders and links), relative, sorted.
std::vector<std::string> listTree(const std::string& dir);

// Deterministic test data.
std::string textData(size_t size, unsigned seed = 1);
std::string randomData(size_t size, unsigned seed = 1);

// One entry of a hand-made archive (stored, so its bytes are easy to corrupt).
struct RawEntry {
  std::string name;
  std::string data;
  uint16_t made_by = 20;  // 3 << 8 | 20 for a Unix archiver
  uint32_t external_attributes = 0x20;
};
std::string craftArchive(const std::vector<RawEntry>& entries);

struct RunResult {
  int status = -1;     // exit status, or 128 + signal
  std::string output;  // stdout and stderr together
};
struct RunOptions {
  std::string cwd;                         // empty: the test's own
  std::map<std::string, std::string> env;  // added to the environment
  std::string input;                       // fed to stdin
  uint64_t file_size_limit = 0;            // RLIMIT_FSIZE for the child when not 0
};
RunResult run(const std::vector<std::string>& argv, const RunOptions& options = {});

// The built DOS program NAME.EXT in the build tree's dos/ folder.
std::string dosProgram(const std::string& name);
// Whether a peer program is on the PATH.
bool havePeer(const std::string& name);

}  // namespace ziptest

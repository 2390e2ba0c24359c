#include "test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace lzh_test {

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, const std::string& data) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "lzhtest.XXXXXX").string();
  path_ = mkdtemp(tmpl.data());
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

RunResult run(const std::vector<std::string>& argv, const RunOptions& options) {
  int out[2], in[2];
  if (pipe(out) != 0 || pipe(in) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(in[1]);
    close(out[0]);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    for (const auto& [k, v] : options.env) setenv(k.c_str(), v.c_str(), 1);
    if (options.file_size_limit >= 0) {
      rlimit lim{static_cast<rlim_t>(options.file_size_limit),
                 static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &lim);
      signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  if (!options.input.empty()) {
    ssize_t ignored = write(in[1], options.input.data(), options.input.size());
    (void)ignored;
  }
  close(in[1]);
  RunResult r;
  char buf[65536];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

bool haveProgram(const std::string& name) {
  return run({"sh", "-c", "command -v " + name + " >/dev/null"}).status == 0;
}

std::string textPayload(size_t size, uint32_t seed) {
  static const char* kWords[] = {"archive", "window", "Huffman", "block", "LZH", "folder",
                                 "DOS",     "table",  "match",   "the",   "of",  "and"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < size) {
    s += kWords[rng() % 12];
    s += (rng() % 9 == 0) ? "\r\n" : " ";
    if (rng() % 50 == 0) s += std::to_string(rng() % 100000);
  }
  s.resize(size);
  return s;
}

std::string randomPayload(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::string buildDir() {
  const char* v = std::getenv("TF_BUILD_DIR");
  return v ? v : ".";
}

std::string sourceDir() {
  const char* v = std::getenv("TF_SOURCE_DIR");
  return v ? v : ".";
}

}  // namespace lzh_test

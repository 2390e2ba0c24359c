// How the DOS personality copes with a big folder: 10,000 entries listed with a wildcard and a
// mixed-case path resolved in it, timed beside the host's ls on the same folder.
//   doslib_bench [--benchmark_...]   (builds its folder under $TMPDIR and removes it at the end)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "doslib/dos_name.h"
#include "doslib/system.h"

extern char** environ;

namespace {

constexpr int kEntries = 10000;

struct BigFolder {
  std::string root;

  BigFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/doslib-bench.XXXXXX";
    if (!mkdtemp(templ.data())) std::abort();
    root = std::filesystem::canonical(templ).string();
    // Names in mixed case, as a Unix user would have them; a few folders among the files.
    const std::string big = root + "/Big";
    std::filesystem::create_directories(big + "/Inner/Deeper");
    for (int i = 0; i < kEntries; ++i) {
      char name[32];
      if (i % 100 == 0) {
        std::snprintf(name, sizeof name, "/Folder%05d", i);
        std::filesystem::create_directory(big + name);
      } else {
        std::snprintf(name, sizeof name, "/Report%05d.Txt", i);
        std::ofstream(big + name) << i;
      }
    }
    std::ofstream(big + "/Inner/Deeper/Target.Dat") << "x";
  }
  ~BigFolder() { std::filesystem::remove_all(root); }

  dos::System system() const {
    dos::DriveMap map;
    map.map('C', root);
    return dos::System(map);
  }
};

const BigFolder& folder() {
  static const BigFolder big;
  return big;
}

void listAll(benchmark::State& state) {
  const dos::System system = folder().system();
  std::vector<dos::DirEntry> entries;
  for (auto _ : state) {
    if (system.list("C:\\BIG\\*.*", 0, entries) != 0) state.SkipWithError("list failed");
    benchmark::DoNotOptimize(entries.data());
  }
  state.counters["entries"] = static_cast<double>(entries.size());
}
BENCHMARK(listAll)->Unit(benchmark::kMillisecond);

// Wildcards match DOS names: the aliases of the long names, one in 36 of which have 0 after R.
void listPattern(benchmark::State& state) {
  const dos::System system = folder().system();
  std::vector<dos::DirEntry> entries;
  for (auto _ : state) {
    if (system.list("C:\\BIG\\R0*.TXT", 0, entries) != 0) state.SkipWithError("no match");
    benchmark::DoNotOptimize(entries.data());
  }
  state.counters["entries"] = static_cast<double>(entries.size());
}
BENCHMARK(listPattern)->Unit(benchmark::kMillisecond);

// Typed in another case than stored: every component falls back to a scan of its folder.
void resolveMixedCase(benchmark::State& state) {
  const dos::System system = folder().system();
  dos::ResolvedPath resolved;
  for (auto _ : state) {
    if (system.resolve("C:\\BIG\\REPORT09999.TXT", resolved) != 0 || !resolved.exists) {
      state.SkipWithError("not found");
    }
    benchmark::DoNotOptimize(resolved.host_path.data());
  }
}
BENCHMARK(resolveMixedCase)->Unit(benchmark::kMicrosecond);

void resolveMixedCaseDeep(benchmark::State& state) {
  const dos::System system = folder().system();
  dos::ResolvedPath resolved;
  for (auto _ : state) {
    if (system.resolve("C:\\big\\INNER\\deeper\\TARGET.DAT", resolved) != 0 || !resolved.exists) {
      state.SkipWithError("not found");
    }
    benchmark::DoNotOptimize(resolved.host_path.data());
  }
}
BENCHMARK(resolveMixedCaseDeep)->Unit(benchmark::kMicrosecond);

// Typed as stored: the exact match needs no scan.
void resolveExactCase(benchmark::State& state) {
  const dos::System system = folder().system();
  dos::ResolvedPath resolved;
  for (auto _ : state) {
    if (system.resolve("C:\\Big\\Report09999.Txt", resolved) != 0 || !resolved.exists) {
      state.SkipWithError("not found");
    }
    benchmark::DoNotOptimize(resolved.host_path.data());
  }
}
BENCHMARK(resolveExactCase)->Unit(benchmark::kMicrosecond);

// Typed as its alias, which only the folder's DOS names can answer.
void resolveAlias(benchmark::State& state) {
  const dos::System system = folder().system();
  const std::string typed = "C:\\BIG\\" + dos::aliasOf("Report09999.Txt");
  dos::ResolvedPath resolved;
  for (auto _ : state) {
    if (system.resolve(typed, resolved) != 0 || !resolved.exists) state.SkipWithError("not found");
    benchmark::DoNotOptimize(resolved.host_path.data());
  }
}
BENCHMARK(resolveAlias)->Unit(benchmark::kMicrosecond);

// The same in a personality that has read no folder yet, as a program just started: the big
// folder is read once.
void resolveAliasFirstTime(benchmark::State& state) {
  const std::string typed = "C:\\BIG\\" + dos::aliasOf("Report09999.Txt");
  dos::ResolvedPath resolved;
  for (auto _ : state) {
    const dos::System system = folder().system();
    if (system.resolve(typed, resolved) != 0 || !resolved.exists) state.SkipWithError("not found");
    benchmark::DoNotOptimize(resolved.host_path.data());
  }
}
BENCHMARK(resolveAliasFirstTime)->Unit(benchmark::kMicrosecond);

// The host's own ls on the same folder, output thrown away, process start included.
void runLs(benchmark::State& state, const char* option) {
  const std::string big = folder().root + "/Big";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    std::vector<char*> argv{const_cast<char*>("ls")};
    if (option) argv.push_back(const_cast<char*>(option));
    argv.push_back(const_cast<char*>(big.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "ls", &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("ls not found");
      break;
    }
    int status;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}
void ls(benchmark::State& state) { runLs(state, nullptr); }
void lsLong(benchmark::State& state) { runLs(state, "-l"); }
BENCHMARK(ls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(lsLong)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

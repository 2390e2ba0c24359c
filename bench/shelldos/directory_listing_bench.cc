// The directory listing of a folder of 10,000 entries: the DOS personality's listing, the cell
// layout, and the whole listing as View Directory writes it onto the screen (scrolling as it
// goes); `ls` on the same folder for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/directory_listing.h"
#include "platform/host_dos_services.h"
#include "platform/host_machine_probes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 10000;

// Mixed-case names, some longer than 8.3, one folder in fifty.
const fs::path& folder() {
  static const fs::path path = [] {
    char pattern[] = "/tmp/tf-bench-listing-XXXXXX";
    fs::path root = mkdtemp(pattern);
    for (int i = 0; i < kEntries; ++i) {
      std::string name = (i % 3 == 0)   ? "Report_" + std::to_string(i) + ".document"
                         : (i % 3 == 1) ? "F" + std::to_string(i) + ".TXT"
                                        : "data" + std::to_string(i) + ".bin";
      if (i % 50 == 0) {
        fs::create_directory(root / ("DIR" + std::to_string(i)));
      } else {
        std::ofstream(root / name) << i;
      }
    }
    std::atexit([] { fs::remove_all(folder()); });
    return root;
  }();
  return path;
}

struct NoKeyboard : tf::Keyboard {
  tf::Key waitKey() override { return tf::Key::character(13); }
  bool waitForKeyFor(std::chrono::milliseconds) override { return true; }
};
struct NoSpeaker : sound::Speaker {
  void tone(int, double) override {}
  void bell() override {}
};
struct NoRunner : tf::CommandRunner {
  int run(const std::string&) override { return 0; }
  int runDosProgram(const std::string&, bool& found) override {
    found = true;
    return 0;
  }
};

struct Fixture {
  Fixture() : system(driveMap()), dos(system) {}
  static dos::DriveMap driveMap() {
    dos::DriveMap map;
    map.map('C', folder().string());
    return map;
  }
  dos::System system;
  tf::HostDosServices dos;
  tf::Screen screen;
  NoKeyboard keyboard;
  NoSpeaker speaker;
  NoRunner runner;
  tf::HostMachineProbes machine;
  tf::Context ctx{screen, keyboard, speaker, dos, runner, machine, {}, {}, {}};
};

void BM_PersonalityListing(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    std::vector<dos::DirEntry> entries;
    f.dos.list("C:\\*.*", entries);
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_PersonalityListing)->Unit(benchmark::kMillisecond);

void BM_CellLayout(benchmark::State& state) {
  Fixture f;
  std::vector<dos::DirEntry> entries;
  f.dos.list("C:\\*.*", entries);
  for (auto _ : state) {
    auto lines = tf::listingLines("C:\\", entries, 123456789);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_CellLayout)->Unit(benchmark::kMillisecond);

void BM_ViewDirectoryListing(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.screen.clear();
    tf::showDirectoryListing(f.ctx, "C:\\");
    benchmark::DoNotOptimize(f.screen.at(1, 1));
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ViewDirectoryListing)->Unit(benchmark::kMillisecond);

// ls in the C locale (byte order, as the listing sorts), writing to /dev/null.
void BM_Ls(benchmark::State& state) {
  std::string command = "LC_ALL=C ls -1 '" + folder().string() + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("ls failed");
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_Ls)->Unit(benchmark::kMillisecond)->UseRealTime();

// ls -l reads every entry's attributes, as the listing does.
void BM_LsLong(benchmark::State& state) {
  std::string command = "LC_ALL=C ls -l '" + folder().string() + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("ls failed");
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_LsLong)->Unit(benchmark::kMillisecond)->UseRealTime();

// What starting a shell costs by itself, to take away from BM_Ls.
void BM_ShellStartOnly(benchmark::State& state) {
  for (auto _ : state) {
    if (std::system(": > /dev/null") != 0) state.SkipWithError("sh failed");
  }
}
BENCHMARK(BM_ShellStartOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

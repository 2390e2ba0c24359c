// A small child program for the hand-over tests: takes the state its parent handed over, prints
// what it found, runs the steps named on its command line, and hands the result back.
//   handover_child [cd=DOS-PATH | drive=LETTER | dos-time=EPOCH-SECONDS | level=N]...
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "doslib/system.h"

int main(int argc, char** argv) {
  dos::System system = dos::System::fromEnvironment("");
  std::printf("%s\n", system.currentPath().c_str());
  for (char letter : system.drives().letters()) {
    std::string directory;
    system.currentDirectory(letter, directory);
    std::printf("%c=%s\n", letter, directory.c_str());
  }
  std::printf("clock offset %lld\n", static_cast<long long>(system.clockOffsetNanoseconds()));
  std::printf("interpreter level %d\n", system.interpreterLevel());
  for (int i = 1; i < argc; ++i) {
    int error = 1;
    if (std::strncmp(argv[i], "cd=", 3) == 0) error = system.changeDirectory(argv[i] + 3);
    if (std::strncmp(argv[i], "drive=", 6) == 0) error = system.setCurrentDrive(argv[i][6]);
    if (std::strncmp(argv[i], "level=", 6) == 0) {
      system.setInterpreterLevel(std::atoi(argv[i] + 6));
      error = 0;
    }
    if (std::strncmp(argv[i], "dos-time=", 9) == 0) {
      system.setDosNow(timespec{static_cast<time_t>(std::atoll(argv[i] + 9)), 0});
      error = 0;
    }
    if (error != 0) {
      std::printf("step %s failed: %d\n", argv[i], error);
      return 1;
    }
  }
  system.handBack();
  return 0;
}

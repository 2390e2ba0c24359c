// The program: the real platform on the user's terminal, then start-up and the main loop.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "core/context.h"
#include "core/main_loop.h"
#include "platform/renderer.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keyboard.h"

namespace {

namespace fs = std::filesystem;

// NO_COLOR (no-color.org): present and not empty.
bool noColour() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

// The Z: drive: dos/ beside the program in the build tree, lib/tallyforge/dos when installed.
std::string dosProgramsFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "dos";
  fs::path beside = self.parent_path() / "dos";
  if (fs::is_directory(beside, ec)) return beside.string();
  return (self.parent_path().parent_path() / "lib" / "tallyforge" / "dos").string();
}

// --- Temporary stand-ins until the real services are wired in -----------------------------------

// TEMPORARY: silent until the host speaker is wired in.
class TemporarySilentSpeaker : public tf::Speaker {
 public:
  void tone(int, double) override {}
  void bell() override {}
};

// TEMPORARY: until the interpreter runner is wired in, every command line fails to start with
// DOS error 2 (file not found), which the caller shows through the error trap.
class TemporaryFailingRunner : public tf::CommandRunner {
 public:
  int run(const std::string&) override { return 2; }
};

// TEMPORARY: until the DOS services over the DOS personality are wired in: the host working
// directory under drive C: (/home/me is C:\home\me); every other service is refused (5).
class TemporaryDosServices : public tf::DosServices {
 public:
  char currentDrive() override { return 'C'; }
  int currentDirectory(char letter, std::string& directory) override {
    if (letter != 0 && letter != 'C' && letter != 'c') return 15;
    char buffer[PATH_MAX];
    std::string cwd = getcwd(buffer, sizeof buffer) ? buffer : "/";
    directory.clear();
    for (char c : cwd.substr(1)) directory += c == '/' ? '\\' : c;
    return 0;
  }
  int changeDirectory(std::string_view) override { return 5; }
  int makeDirectory(std::string_view) override { return 5; }
  int removeDirectory(std::string_view) override { return 5; }
  int deleteFile(std::string_view) override { return 5; }
  int rename(std::string_view, std::string_view) override { return 5; }
  int getAttributes(std::string_view, int&) override { return 5; }
  int setAttributes(std::string_view, int) override { return 5; }
  int openForReading(std::string_view) override { return 5; }
  int appendToFile(std::string_view, std::string_view) override { return 5; }
  int list(std::string_view, std::vector<dos::DirEntry>&) override { return 18; }
  int diskSpace(char, dos::DiskSpace&) override { return 15; }
};

int runShell(tf::Terminal& terminal) {
  tf::Screen screen;
  tf::Renderer renderer(noColour());
  tf::TerminalDisplay display(terminal, screen, renderer);
  tf::TerminalKeyboard keyboard(terminal.inputFd(), terminal.wakeFd(), display);
  (void)dosProgramsFolder;
  TemporarySilentSpeaker speaker;
  TemporaryDosServices dos;
  TemporaryFailingRunner runner;
  tf::Context ctx{screen, keyboard, speaker, dos, runner, {}, {}};
  tf::startUp(ctx);
  return tf::runMainLoop(ctx);
}

}  // namespace

int main() {
  std::string error;
  std::unique_ptr<tf::Terminal> terminal = tf::Terminal::open(STDIN_FILENO, STDOUT_FILENO, error);
  if (!terminal) {
    std::fprintf(stderr, "tallyforge: %s\n", error.c_str());
    return 1;
  }
  int code = 1;
  try {
    code = runShell(*terminal);
  } catch (const std::exception& e) {
    terminal->restore();
    std::fprintf(stderr, "tallyforge: %s\n", e.what());
    return 1;
  }
  terminal.reset();
  return code;
}

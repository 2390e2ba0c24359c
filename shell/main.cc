// The program: the real platform on the user's terminal, then start-up and the main loop.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "archive/host_archive_members.h"
#include "core/context.h"
#include "core/main_loop.h"
#include "core/run_command.h"
#include "doslib/drive_map.h"
#include "doslib/system.h"
#include "menu_commands.h"
#include "platform/host_dos_services.h"
#include "platform/host_machine_probes.h"
#include "platform/host_speaker.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/terminal_display.h"
#include "screen/renderer.h"
#include "screen/terminal_keyboard.h"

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

int runShell(tf::Terminal& terminal) {
  tf::Screen screen;
  screen::Renderer renderer(noColour());
  tf::TerminalDisplay display(terminal, screen, renderer);
  screen::TerminalKeyboard keyboard(terminal.inputFd(), terminal.wakeFd(), display);
  display.attachKeyboard(keyboard);
  std::string dos_programs = dosProgramsFolder();
  dos::System system = dos::System::fromEnvironment(dos_programs);
  tf::HostDosServices dos(system);
  tf::InterpreterRunner runner(system, display, dos_programs);
  // BEL between two frames: it moves nothing on the screen.
  std::unique_ptr<tf::Speaker> speaker = tf::makeHostSpeaker([&] { terminal.write("\a"); });
  tf::HostMachineProbes machine;
  tf::Context ctx{
      screen, keyboard, *speaker,
      dos,    runner,   machine,
      {},     {},       [](std::chrono::milliseconds time) {
                    std::this_thread::sleep_for(time); }};
  tf::HostArchiveMembers archives(system);
  ctx.archives = &archives;
  tf::startUp(ctx);
  return tf::runMainLoop(ctx, tf::menuCommands());
}

// A TALLYFORGE_DRIVES that cannot be used is refused before anything is drawn: taking the
// default map instead would quietly put C: on the host's root, where Delete and Create act.
bool driveMapUsable(std::string& error) {
  const char* spec = std::getenv(dos::DriveMap::kVariable);
  if (spec == nullptr) return true;
  std::optional<dos::DriveMap> map = dos::DriveMap::parse(spec, &error);
  if (!map) return false;
  for (char letter : map->letters()) {
    std::error_code ec;
    if (!fs::is_directory(map->root(letter), ec)) {
      error = std::string("drive ") + letter + ": no such folder: " + map->root(letter);
      return false;
    }
  }
  return true;
}

}  // namespace

int main() {
  std::string error;
  if (!driveMapUsable(error)) {
    std::fprintf(stderr, "tallyforge: %s: %s\n", dos::DriveMap::kVariable, error.c_str());
    return 1;
  }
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

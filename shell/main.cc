// The program: the real platform on the user's terminal, then start-up and the main loop.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/host_archive_members.h"
#include "core/context.h"
#include "core/main_loop.h"
#include "core/run_command.h"
#include "doslib/drive_map.h"
#include "doslib/system.h"
#include "menu_commands.h"
#include "platform/host_dos_services.h"
#include "platform/host_machine_probes.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/terminal_display.h"
#include "screen/renderer.h"
#include "screen/terminal_keyboard.h"
#include "settings/config_file.h"
#include "settings/options.h"
#include "sound/host_speaker.h"

namespace {

namespace fs = std::filesystem;

// NO_COLOR (no-color.org): present and not empty.
bool noColour() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

// TALLYFORGE_MOUSE=off: the terminal is never asked for mouse reports.
bool mouseAllowed() {
  const char* value = std::getenv("TALLYFORGE_MOUSE");
  return value == nullptr || std::string(value) != "off";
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
  display.allowMouse(mouseAllowed());
  std::string dos_programs = dosProgramsFolder();
  dos::System system = dos::System::fromEnvironment(dos_programs);
  tf::HostDosServices dos(system);
  tf::InterpreterRunner runner(system, display, dos_programs);
  // BEL between two frames: it moves nothing on the screen.
  std::unique_ptr<sound::Speaker> speaker = sound::makeHostSpeaker([&] { terminal.write("\a"); });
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

// A drive map that cannot be used is refused before anything is drawn: taking the default map
// instead would quietly put C: on the host's root, where Delete and Create act.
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

// --help and --version answer at once; any other argument is refused (exit 2).
std::optional<int> answerCommandLine(int argc, char** argv) {
  namespace settings = tf::settings;
  settings::CommandLine line =
      settings::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.request) {
    case settings::Request::kRun:
      return std::nullopt;
    case settings::Request::kHelp:
      std::fputs(settings::helpText(settings::configPath(settings::processEnvironment)).c_str(),
                 stdout);
      return 0;
    case settings::Request::kVersion:
      std::fputs(settings::versionText().c_str(), stdout);
      return 0;
    case settings::Request::kRefuse:
      std::fprintf(stderr, "tallyforge: unknown option '%s'\n%sTry 'tallyforge --help'.\n",
                   line.refused.c_str(), settings::usageLine().c_str());
      return 2;
  }
  return 2;
}

// The config file's settings become the variables they stand for, where those are not set.
// Where the drive map came from goes into `map_source`, for the messages about it.
bool applyConfigFile(std::string& map_source, std::string& error) {
  namespace settings = tf::settings;
  std::string path = settings::configPath(settings::processEnvironment);
  std::map<std::string, std::string> variables;
  if (!settings::loadConfigVariables(path, settings::processEnvironment, variables, error)) {
    return false;
  }
  map_source = dos::DriveMap::kVariable;
  if (variables.count(dos::DriveMap::kVariable) != 0) map_source = path;
  for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> code = answerCommandLine(argc, argv)) return *code;
  std::string error;
  std::string map_source;
  if (!applyConfigFile(map_source, error)) {
    std::fprintf(stderr, "tallyforge: %s\n", error.c_str());
    std::fprintf(
        stderr,
        "tallyforge: the config file is not used while a line is bad; nothing was started\n");
    return 1;
  }
  if (!driveMapUsable(error)) {
    std::fprintf(stderr, "tallyforge: %s: %s\n", map_source.c_str(), error.c_str());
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

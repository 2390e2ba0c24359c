#include "settings/options.h"

namespace tf::settings {

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      line.request = Request::kHelp;
    } else if (argument == "--version" || argument == "-V") {
      if (line.request != Request::kHelp) line.request = Request::kVersion;
    } else {
      return CommandLine{Request::kRefuse, argument};
    }
  }
  return line;
}

std::string versionText() {
  return std::string("tallyforge ") + TF_VERSION +
         "\n"
         "A menu shell with its own DOS world for 25x80 text terminals.\n";
}

std::string usageLine() { return "Usage: tallyforge [--help | --version]\n"; }

std::string helpText(const std::string& config_path) {
  std::string text = usageLine();
  text +=
      "\n"
      "Tallyforge is a menu-driven utility shell for an 80x25 text terminal: one pull-down menu\n"
      "bar runs chores on disks, folders and files, drives the ZIP, ARC and LZH archivers, makes\n"
      "and runs batch files, shows the state of the machine and starts favourite programs. Its\n"
      "DOS world (COMMAND.COM, the DOS utilities on Z:, genuine DOS programs) sees the host\n"
      "through drive letters. It must be started on a terminal.\n"
      "\n"
      "Options:\n"
      "  -h, --help      show this help and exit\n"
      "  -V, --version   show the version and exit\n"
      "\n"
      "Environment (each wins over the config file):\n"
      "  TALLYFORGE_DRIVES  the drive map, e.g. 'C=/home/me/dos;D=/mnt/data'; Z: stays the DOS\n"
      "                     programs' folder unless the map names Z. Without a map: C: is /.\n"
      "  TALLYFORGE_SOUND   off: no tones on the speaker or sound card\n"
      "  TALLYFORGE_MOUSE   off: the mouse is not used\n"
      "  NO_COLOR           set and not empty: plain and reverse video only\n"
      "  COMSPEC            another command interpreter instead of our COMMAND.COM\n"
      "\n"
      "Config file: ";
  text += config_path.empty() ? std::string("none (no home folder)") : config_path;
  text +=
      "\n"
      "  one setting a line, '#' starts a comment:\n"
      "    C = ~/dos          a drive letter and the host folder it stands for\n"
      "    D = /mnt/data\n"
      "    sound = off        on or off\n"
      "    mouse = off        on or off\n"
      "    colour = off       on or off (off is NO_COLOR)\n"
      "\n"
      "Exit status: 0 when the user leaves the shell, 1 when it cannot start, 2 for a bad option.\n"
      "See tallyforge(1) and tallyforge-dos(7).\n";
  return text;
}

}  // namespace tf::settings

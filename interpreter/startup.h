// What COMMAND.COM takes from its command tail and its environment when it starts.
#pragma once

#include <string>
#include <vector>

#include "doslib/program_environment.h"
#include "doslib/system.h"
#include "environment.h"
#include "session.h"

namespace cmd {

// The variables that carry the DOS PATH and the host's own PATH from one of our programs to the
// next (the process PATH itself is always in host form, for the host programs).
inline constexpr const char* kDosPathVariable = dos::kDosPathVariable;
inline constexpr const char* kHostPathVariable = "TALLYFORGE_HOST_PATH";

struct StartOptions {
  bool run_once = false;  // /C
  // /D: the line's command is looked for among the DOS programs only (.COM, .EXE, .BAT in the
  // current directory and on the DOS PATH), never among the host's programs.
  bool dos_programs_only = false;
  std::string line;
};

// "/C line" (also "/Cline", and the line spread over several arguments), ending at its first CR
// or NUL as DOS's command tail did; "/D" before it; /P and /E:n are accepted and mean nothing
// here.
StartOptions parseCommandTail(const std::vector<std::string>& args);

// This program's own host path (from /proc/self/exe), and the folder that holds a path.
std::string selfPath(const std::string& argv0);
std::string folderOf(const std::string& path);

// The DOS environment: the process environment without the hand-over variables, PATH in DOS
// form (handed over by a parent, else the folder of our DOS programs, Z:\), COMSPEC set.
Environment dosEnvironment(char** environ_list, const dos::System& system, const std::string& self);
Settings settingsFor(char** environ_list, const dos::System& system, const std::string& self);

}  // namespace cmd

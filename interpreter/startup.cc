#include "startup.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "doslib/cp437.h"
#include "doslib/program_environment.h"
#include "doslib/wildcard.h"
#include "program_search.h"

namespace cmd {

namespace {

using dos::isHandOverVariable;

std::string variable(char** environ_list, std::string_view name) {
  return dos::environmentValue(environ_list, name);
}

}  // namespace

StartOptions parseCommandTail(const std::vector<std::string>& args) {
  StartOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "/D" || a == "/d") options.dos_programs_only = true;
    if (a.size() >= 2 && a[0] == '/' && (a[1] == 'C' || a[1] == 'c')) {
      options.run_once = true;
      std::string line = a.substr(2);
      for (size_t k = i + 1; k < args.size(); ++k) {
        if (!line.empty()) line += ' ';
        line += args[k];
      }
      // A one-key answer put into the line (Enter as CR) ends it there, as in DOS.
      options.line = line.substr(0, line.find_first_of(std::string_view("\r\0", 2)));
      break;
    }
  }
  return options;
}

std::string selfPath(const std::string& argv0) {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return std::string(buf, static_cast<size_t>(n));
  char* real = ::realpath(argv0.c_str(), nullptr);
  std::string out = real ? real : argv0;
  std::free(real);
  return out;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

Environment dosEnvironment(char** environ_list, const dos::System& system,
                           const std::string& self) {
  Environment env = Environment::fromHost(environ_list, "");
  std::vector<std::string> dropped;
  for (const auto& entry : env.entries()) {
    if (isHandOverVariable(entry.first) || sameName(entry.first, "PATH"))
      dropped.push_back(entry.first);
  }
  for (const std::string& name : dropped) env.set(name, "");
  std::string dos_path = variable(environ_list, kDosPathVariable);
  if (dos_path.empty() && !getenv(kDosPathVariable)) {
    std::string home = system.hostToDos(folderOf(self));
    if (!home.empty()) dos_path = home;
  }
  env.set("PATH", dos::utf8ToCp437(dos_path));
  if (!env.get("COMSPEC")) {
    std::string comspec = system.hostToDos(self);
    env.set("COMSPEC", comspec.empty() ? dos::utf8ToCp437(self) : comspec);
  }
  return env;
}

Settings settingsFor(char** environ_list, const dos::System& system, const std::string& self) {
  Settings s;
  std::string host = variable(environ_list, kHostPathVariable);
  if (host.empty()) host = variable(environ_list, "PATH");
  s.host_dirs = splitPathList(host, ':');
  std::string dos_self = system.hostToDos(self);
  s.self_dos_path = dos_self.empty() ? self : dos_self;
  return s;
}

}  // namespace cmd

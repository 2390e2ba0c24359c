// Host arguments as DOS text: converted, or named by the DOS path of the entry they name.
#include "doslib/program_arguments.h"

#include <cctype>
#include <memory>

#include "doslib/cp437.h"
#include "doslib/host_fs.h"

namespace dos {
namespace {

// The drives of the environment, without taking a parent's hand-over (the program's own
// System::fromEnvironment does that).
const System& environmentDrives() {
  static const auto system = std::make_unique<System>(DriveMap::fromEnvironment(""));
  return *system;
}

bool sameButForAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The entry of host folder `dir` that `name` names: itself, else the first in byte order that
// is the same but for the case of its ASCII letters (as DOS names match: "日本.zip" is
// "日本.ZIP"). "" when there is none.
std::string entryNamed(const HostFs& fs, const std::string& dir, std::string_view name) {
  struct stat st;
  const std::string exact = host::join(dir, name);
  if (fs.stat(exact, st) == 0 || fs.stat(exact, st, false) == 0) return std::string(name);
  std::vector<std::string> names;
  if (fs.readNames(dir, names) != 0) return "";
  std::string best;
  for (const std::string& entry : names) {
    if (sameButForAsciiCase(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  return best;
}

}  // namespace

std::string dosArgument(const System& system, std::string_view host_argument) {
  std::string text = hostTextToDos(host_argument);
  if (dosNameToHost(text) == host_argument) return text;  // every character has its CP437 code
  // The longest leading part of the argument that names an entry, as its DOS path.
  const HostFs& fs = system.fileSystem();
  const bool absolute = host_argument.front() == '/';
  std::string path = absolute ? "/" : fs.workingDirectory();
  const std::vector<std::string_view> parts = host::split(host_argument, "/");
  size_t found = 0;
  for (; found < parts.size(); ++found) {
    const std::string name = entryNamed(fs, path, parts[found]);
    if (name.empty()) break;
    path = host::join(path, name);
  }
  if (found == 0) return text;
  std::string dos_path = system.hostToDos(path);
  if (dos_path.empty()) return text;  // on no drive
  for (size_t i = found; i < parts.size(); ++i) {
    if (dos_path.back() != '\\') dos_path += '\\';
    dos_path += hostTextToDos(parts[i]);
  }
  if (host_argument.back() == '/' && dos_path.back() != '\\') dos_path += '\\';
  return dos_path;
}

std::string dosArgument(std::string_view host_argument) {
  const std::string text = hostTextToDos(host_argument);
  if (dosNameToHost(text) == host_argument) return text;
  return dosArgument(environmentDrives(), host_argument);
}

std::vector<std::string> dosArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(dosArgument(argv[i]));
  return args;
}

}  // namespace dos

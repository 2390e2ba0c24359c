// LHARC.EXE: the LZH archiver of the Tallyforge DOS utilities.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "doslib/cp437.h"
#include "doslib/program_arguments.h"
#include "doslib/wildcard.h"
#include "lharc.h"
#include "utilities/common/self_extract.h"

namespace {

// The shell's own lines name the destination without its closing '\' ("LHARC x
// C:\ARC\BACKUP.LZH C:\WORK"), so for extraction an existing folder in the home folder's
// place is taken as the home folder too.
void takeExistingFolderAsHome(dos::System& system, lzh::tool::Invocation& inv) {
  if ((inv.command != 'e' && inv.command != 'x') || !inv.home.empty() || inv.files.empty()) return;
  const std::string& first = inv.files.front();
  dos::ResolvedPath where;
  struct stat st {};
  if (dos::hasWildcards(first) || system.resolve(first, where) != 0 || !where.exists ||
      stat(where.host_path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return;
  inv.home = first;
  inv.files.erase(inv.files.begin());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = dos::dosArguments(argc, argv);
  lzh::tool::Invocation inv;
  std::string error;
  if (!lzh::tool::parseCommandLine(args, inv, error)) {
    std::printf("%s\nRun LHARC without arguments for instructions.\n",
                lzh::tool::shown(error).c_str());
    return lzh::tool::kExitFatal;
  }
  if (inv.command == 0) {
    lzh::tool::showUsage();
    return lzh::tool::kExitOk;
  }
  dos::System system = dos::System::fromEnvironment(util::runningProgramFolder());
  takeExistingFolderAsHome(system, inv);
  lzh::tool::Context ctx{system, inv};
  switch (inv.command) {
    case 'l':
    case 'v':
      return lzh::tool::listArchive(ctx);
    case 'e':
    case 'x':
    case 't':
    case 'p':
      return lzh::tool::extractArchive(ctx);
    case 'a':
    case 'u':
    case 'f':
    case 'm':
      return lzh::tool::addToArchive(ctx);
    case 'd':
      return lzh::tool::deleteFromArchive(ctx);
    case 's':
      return lzh::tool::makeSelfExtracting(ctx);
    default:
      return lzh::tool::kExitFatal;
  }
}

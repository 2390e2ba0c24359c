// PKSFX.PGM: the self-extractor stub. `COPY /B PKSFX.PGM + BACKUP.ARC BACKUP.EXE` joins an
// archive after it; run, the joined program finds the archive after its own bytes and unpacks
// it into the current folder, or into the folder named first.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <iostream>

#include "archive_file.h"
#include "doslib/atomic_file.h"
#include "doslib/wildcard.h"
#include "entry_names.h"
#include "joined_archive.h"
#include "messages.h"
#include "options.h"
#include "target_folder.h"
#include "unpack.h"
#include "utilities/common/self_extract.h"

namespace arc::tool {
namespace {

int run(int argc, char** argv) {
  const CommandLine line = parseCommandLine(argc, argv, "tvon");
  ArchiveFile archive;
  archive.host_path = util::runningProgramPath();
  archive.dos_name = std::string(dos::baseName(archive.host_path));
  std::string error;
  if (!archive.openBytes(error)) {
    printText(std::cout, "Cannot read " + archive.dos_name + ": " + error);
    return kExitBadArchive;
  }
  const std::optional<size_t> start = joinedArchiveStart(archive.source());
  if (!start) {
    printText(std::cout, "No ARC archive is joined to " + archive.dos_name);
    printText(std::cout,
              "Make a self-extracting program with:  COPY /B PKSFX.PGM + NAME.ARC NAME.EXE");
    return kExitBadArchive;
  }
  archive.index = arc::scanArchive(archive.source(), *start);
  archive.exists = true;
  if (archive.index.problem != arc::ArchiveProblem::kNone) {
    printText(std::cout,
              archive.dos_name + std::string(text::kDamaged) + arc::describeProblem(archive.index));
    return kExitBadArchive;
  }
  if (has(line.letters, 'v')) return listEntries(archive, {}, std::cout);
  if (has(line.letters, 't')) return testEntries(archive, {}, std::cout);
  ExtractOptions options;
  // As with PKUNPAK, a first name ending in '\' or naming a folder is where to unpack.
  dos::System system = dos::System::fromEnvironment(util::runningProgramFolder());
  std::vector<std::string> names = line.arguments;
  if (!takeTarget(system, names, options.target_host_dir)) return kExitWriteError;
  for (const std::string& name : names) options.specs.insert(std::string(dos::baseName(name)));
  if (has(line.letters, 'o')) options.overwrite = Overwrite::kAll;
  if (has(line.letters, 'n')) options.overwrite = Overwrite::kNever;
  return extractEntries(archive, options, std::cin, std::cout);
}

}  // namespace
}  // namespace arc::tool

int main(int argc, char** argv) { return arc::tool::run(argc, argv); }

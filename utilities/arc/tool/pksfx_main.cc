// PKSFX.PGM: the self-extractor stub. `COPY /B PKSFX.PGM + BACKUP.ARC BACKUP.EXE` joins an
// archive after it; run, the joined program finds the archive after its own bytes and unpacks
// it into the current folder.
#include <elf.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <iostream>

#include "archive_file.h"
#include "atomic_file.h"
#include "entry_names.h"
#include "messages.h"
#include "options.h"
#include "self_extract.h"
#include "unpack.h"
#include "wildcard.h"

namespace arctool {
namespace {

// Where the stub's own bytes end: the section-header table closes an ELF file as the linker
// writes it (and as strip leaves it), so whatever follows it was joined on. 0 when the file is
// not an ELF file we understand; the search then starts at the beginning.
size_t elfEnd(const std::string& data) {
  Elf64_Ehdr header;
  if (data.size() < sizeof header) return 0;
  std::memcpy(&header, data.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
    return 0;
  }
  const uint64_t end = header.e_shoff + static_cast<uint64_t>(header.e_shnum) * header.e_shentsize;
  return end <= data.size() ? static_cast<size_t>(end) : 0;
}

int run(int argc, char** argv) {
  const CommandLine line = parseCommandLine(argc, argv, "tvon");
  ArchiveFile archive;
  archive.host_path = util::runningProgramPath();
  archive.dos_name = std::string(dos::baseName(archive.host_path));
  std::string error;
  if (!util::readWholeFile(archive.host_path, archive.data, error)) {
    printText(std::cout, "Cannot read " + archive.dos_name + ": " + error);
    return kExitBadArchive;
  }
  // COPY /B puts the archive right after the stub's own bytes: an archive that starts there is
  // ours even when damaged (said so, rather than searched past, where an archive stored inside
  // it could be taken for it).
  const size_t own_end = elfEnd(archive.data);
  std::optional<size_t> start;
  if (own_end > 0 && own_end + 2 <= archive.data.size() && archive.bytes()[own_end] == 0x1A &&
      archive.bytes()[own_end + 1] >= 1 && archive.bytes()[own_end + 1] <= 9) {
    start = own_end;
  } else {
    start = arc::findJoinedArchive(archive.bytes(), own_end);
  }
  if (!start) {
    printText(std::cout, "No ARC archive is joined to " + archive.dos_name);
    printText(std::cout, "Make a self-extracting program with:  COPY /B PKSFX.PGM + NAME.ARC NAME.EXE");
    return kExitBadArchive;
  }
  archive.index = arc::scanArchive(archive.bytes(), *start);
  archive.exists = true;
  if (archive.index.problem != arc::ArchiveProblem::kNone) {
    printText(std::cout, archive.dos_name + std::string(text::kDamaged) + problemText(archive.index));
    return kExitBadArchive;
  }
  if (has(line.letters, 'v')) return listEntries(archive, {}, std::cout);
  if (has(line.letters, 't')) return testEntries(archive, {}, std::cout);
  ExtractOptions options;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    printText(std::cout, "Cannot find the current folder");
    return kExitWriteError;
  }
  options.target_host_dir = cwd;
  for (const std::string& name : line.arguments) options.specs.insert(std::string(dos::baseName(name)));
  if (has(line.letters, 'o')) options.overwrite = Overwrite::kAll;
  if (has(line.letters, 'n')) options.overwrite = Overwrite::kNever;
  return extractEntries(archive, options, std::cin, std::cout);
}

}  // namespace
}  // namespace arctool

int main(int argc, char** argv) { return arctool::run(argc, argv); }

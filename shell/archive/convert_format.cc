#include "archive/convert_format.h"

#include <span>
#include <string>
#include <vector>

#include "archive/archive_members.h"
#include "archive/archive_steps.h"
#include "archive/conversion_check.h"
#include "core/directory_listing.h"
#include "core/run_command.h"
#include "core/screen_steps.h"
#include "dos/service_routines.h"
#include "doslib/dos_error.h"
#include "doslib/wildcard.h"

namespace tf {
namespace {

struct NamedFormat {
  const char* name;
  ArchiveFormat format;
};

// The extractors name the old archive without its extension; LHARC's is followed by two blanks.
constexpr NamedFormat kSources[] = {
    {"ZIP", {".ZIP", "PKUNZIP "}},
    {"ARC", {".ARC", "PKUNPAK "}},
    {"LHARC", {".LZH", "LHARC e  "}},
};
constexpr NamedFormat kTargets[] = {
    {"ZIP", {".ZIP", "PKZIP -m "}},
    {"ARC", {".ARC", "PKPAK -ma "}},
    {"LZH", {".LZH", "LHARC m "}},
};

std::optional<ArchiveFormat> lookUp(std::span<const NamedFormat> table, std::string_view name) {
  for (const NamedFormat& entry : table) {
    if (name == entry.name) return entry.format;
  }
  return std::nullopt;
}

// The program a command line starts, for messages: "PKUNZIP", "LHARC".
std::string programOf(const char* command) {
  std::string text = command;
  return text.substr(0, text.find(' '));
}

// One line in reverse video on a clear screen, then the key-wait return: for the refusals that
// come before anything is made or run.
[[noreturn]] void refuse(Context& ctx, const std::string& line) {
  ctx.screen.clear();
  ctx.screen.moveTo(12, 1);
  reverseVideoLine(ctx, line.substr(0, Screen::kCols));
  keyWaitReturn(ctx);
}

// A list of names for one line: as many as fit in `room` columns, then "...".
std::string namesThatFit(const std::vector<std::string>& names, size_t room) {
  std::string text;
  for (const std::string& name : names) {
    std::string next = text.empty() ? name : text + ", " + name;
    if (next.size() + 5 > room) return text.empty() ? next.substr(0, room) : text + ", ...";
    text = next;
  }
  return text;
}

// The files left in the work folder (none: an empty list).
std::vector<std::string> filesIn(Context& ctx, const std::string& work) {
  std::vector<dos::DirEntry> entries;
  std::vector<std::string> names;
  if (ctx.dos.list(work + "\\*.*", entries) != 0) return names;
  for (const dos::DirEntry& entry : entries) {
    if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
  }
  return names;
}

struct Conversion {
  std::string directory;  // with its closing backslash
  std::string base;
  ArchiveFormat source;
  ArchiveFormat target;
  std::string work() const { return directory + "TEMP#"; }
  std::string oldArchive() const { return base + source.extension; }
  std::string newArchive() const { return base + target.extension; }
  // The old archive is named without its extension.
  std::string extractLine() const {
    return std::string(source.command) + directory + base + " " + work() + "\\";
  }
  std::string packLine() const {
    return std::string(target.command) + directory + newArchive() + " " + work() + "\\*.*";
  }
};

// One whole row in reverse video: the text, cut or filled with blanks to the width.
void reversedRow(Context& ctx, int row, std::string text) {
  text.resize(Screen::kCols, ' ');
  ctx.screen.moveTo(row, 1);
  writeReversed(ctx, text);
}

// Why the conversion is incomplete, and what was kept, on the two rows above the key-wait text.
// The programs' output stays above them: where a program left the cursor is not known here, so
// a line written "at the cursor" would land in the middle of that output. The old archive is
// never offered for deletion from here.
[[noreturn]] void incomplete(Context& ctx, const Conversion& c, const std::string& why,
                             bool work_kept) {
  int attributes = 0;
  bool old_there = ctx.dos.getAttributes(c.directory + c.oldArchive(), attributes) == 0;
  std::string second = old_there ? c.oldArchive() + " is kept"
                                 : "There is no " + c.oldArchive() + " in " + c.directory;
  if (work_kept) second += ", and so is " + c.work() + " with what it holds";
  reversedRow(ctx, 21, "The conversion is incomplete: " + why);
  reversedRow(ctx, 22, second + ".");
  keyWaitReturn(ctx);
}

std::optional<std::vector<std::string>> membersOf(Context& ctx, const std::string& path) {
  if (ctx.archives == nullptr) return std::nullopt;
  return ctx.archives->memberNames(path);
}

// A packer that moves files leaves those it may not delete (a read-only file: LHARC and PKZIP
// refuse, as DOS does) in the work folder. Each one the new archive verifiably holds (its name,
// size and CRC) is removed; the files that remain are returned. True in `removed_any` when the
// packer's leftovers were the only thing between the work folder and its removal.
std::vector<std::string> removeWhatIsPacked(Context& ctx, const Conversion& c,
                                            std::vector<std::string> left, bool& removed_any) {
  removed_any = false;
  if (ctx.archives == nullptr) return left;
  std::vector<std::string> kept;
  for (const std::string& name : left) {
    const std::string file = c.work() + "\\" + name;
    int attributes = 0;
    if (!ctx.archives->holdsCopyOf(c.directory + c.newArchive(), file) ||
        ctx.dos.getAttributes(file, attributes) != 0) {
      kept.push_back(name);
      continue;
    }
    if (ctx.dos.setAttributes(file, attributes & ~dos::kReadOnly) != 0 ||
        ctx.dos.deleteFile(file) != 0) {
      ctx.dos.setAttributes(file, attributes);  // as it was, for the user to find
      kept.push_back(name);
      continue;
    }
    removed_any = true;
  }
  return kept;
}

// Extract, pack, remove the work folder; back with what the new archive holds compared with the
// old, or through `incomplete` when a step did not do its whole job.
ConversionCheck convert(Context& ctx, const Conversion& c) {
  // Both lines name the folder twice: one too long for the interpreter would fail only after
  // TEMP# was made and half the work done, so it is refused before anything is made.
  if (c.extractLine().size() > InterpreterRunner::kMaxLine ||
      c.packLine().size() > InterpreterRunner::kMaxLine) {
    trapped(dos::kInvalidData);
  }
  std::optional<std::vector<std::string>> old_names = membersOf(ctx, c.directory + c.oldArchive());
  ctx.screen.moveTo(10, 1);
  ctx.screen.writeLine("Creating temporary work directory...............");
  timedPause(ctx, 2);
  trapped(ctx.dos.makeDirectory(c.work()));

  int extracted = runOnClearScreen(ctx, c.extractLine());
  if (extracted != 0) {
    // An empty work folder would only block the next Convert; one with files is kept as it is.
    bool kept = !filesIn(ctx, c.work()).empty();
    if (!kept) trapped(ctx.dos.removeDirectory(c.work()));
    incomplete(ctx, c, programOf(c.source.command) + " reported an error", kept);
  }
  int packed = runOnClearScreen(ctx, c.packLine());
  bool cleared = false;
  std::vector<std::string> left = removeWhatIsPacked(ctx, c, filesIn(ctx, c.work()), cleared);
  if (left.empty()) trapped(ctx.dos.removeDirectory(c.work()));
  // What is left is not safe in the new archive: it is named (the packer's own message about it
  // stands above). A packer that only complained about what it could not delete has done its
  // whole job; the comparison of the two archives below still has the last word.
  if (!left.empty()) {
    incomplete(ctx, c, "left in TEMP#: " + namesThatFit(left, 36), true);
  }
  if (packed != 0 && !cleared) {
    incomplete(ctx, c, programOf(c.target.command) + " reported an error", false);
  }
  std::optional<std::vector<std::string>> new_names = membersOf(ctx, c.directory + c.newArchive());
  if (!old_names || !new_names) {
    incomplete(ctx, c, "the archives could not be read back to check it", false);
  }
  ConversionCheck check =
      checkConversion(*old_names, *new_names, std::string_view(c.target.extension) == ".ARC");
  if (!check.complete()) {
    incomplete(ctx, c, c.newArchive() + " lacks " + namesThatFit(check.missing, 40), false);
  }
  return check;
}

// A line under the question: the names ARC could not hold, and what they became.
void showRenamed(Context& ctx, const ConversionCheck& check) {
  if (check.renamed.empty()) return;
  std::vector<std::string> pairs;
  for (const auto& [from, to] : check.renamed) pairs.push_back(from + " as " + to);
  ctx.screen.moveTo(16, 12);
  ctx.screen.write("Renamed to fit ARC: " + namesThatFit(pairs, 48));
}

}  // namespace

std::optional<ArchiveFormat> sourceFormat(std::string_view method_name) {
  return lookUp(kSources, method_name);
}

std::optional<ArchiveFormat> targetFormat(std::string_view answer) {
  return lookUp(kTargets, answer);
}

void convertToAnotherFormat(Context& ctx) {
  std::string directory =
      askQuestion(ctx, "     Location of Compressed file to convert", 16, "==> ");
  if (directory.empty()) directory = currentPath(ctx).path;
  enterArchiveDirectory(ctx, directory);
  directory += "\\";
  ctx.screen.clear();
  ctx.screen.moveTo(5, 20);
  ctx.screen.write("Current Files in this Directory");
  ctx.screen.moveTo(7, 1);
  showDirectoryListing(ctx, "");
  keyPause(ctx, "Press any key to Continue");
  std::string base = askQuestion(ctx, "         What file do you wish to Convert?", 16, "==> ");
  if (base.empty()) directReturn();
  std::string answer = dos::upperCase(askQuestion(
      ctx, "      What format do you wish to Convert to?", 16, "ZIP - ARC - LZH -==> "));
  std::optional<ArchiveFormat> target = targetFormat(answer);
  if (!target) refuse(ctx, "Please answer ZIP, ARC or LZH: nothing was converted.");
  std::optional<ArchiveFormat> source = sourceFormat(ctx.profile.method_name);
  if (!source) refuse(ctx, "No compression method is in force: nothing was converted.");
  Conversion c{dos::upperCase(directory), dos::upperCase(base), *source, *target};
  // Packing into the archive it came from and then offering to delete it would lose the only copy.
  if (std::string_view(source->extension) == target->extension) {
    refuse(ctx, c.oldArchive() + " is in that format already: nothing was converted.");
  }
  // The packer would add to an archive already there, replacing its files of the same names.
  int attributes = 0;
  if (ctx.dos.getAttributes(c.directory + c.newArchive(), attributes) == 0) {
    refuse(ctx, c.newArchive() + " is there already and was kept: nothing was converted.");
  }

  ctx.screen.clear();
  ctx.screen.moveTo(12, 1);
  ctx.screen.write("We're proceeding to convert ");
  writeReversed(ctx, c.oldArchive());
  ctx.screen.write(" to ");
  writeReversed(ctx, c.newArchive());
  ctx.screen.write(" using ");
  reverseVideoLine(ctx, c.target.command);
  ctx.screen.moveTo(23, 10);
  reverseVideoLine(ctx, "If you wish to quit now, press Q otherwise press any other key");
  if (upperKey(ctx.keyboard.waitKey()) == 'Q') directReturn();
  // What an earlier conversion left may be the only copy of some files: never reuse or delete it.
  if (ctx.dos.getAttributes(c.work(), attributes) == 0) {
    refuse(ctx, c.work() + " is left from an earlier conversion and was kept: nothing was done.");
  }

  ConversionCheck check = convert(ctx, c);
  ctx.screen.clear();
  ctx.screen.moveTo(12, 12);
  ctx.screen.write("Now that you have created a new CONVERTED ARCHIVE, it would be wise");
  ctx.screen.moveTo(13, 12);
  ctx.screen.write("to delete the old one, if things when right, and no errors occured,");
  ctx.screen.moveTo(14, 12);
  ctx.screen.writeLine("Shall we delete " + c.oldArchive());
  showRenamed(ctx, check);
  ctx.screen.moveTo(23, 20);
  reverseVideo(ctx);
  ctx.screen.writeLine("Press Y to del " + c.oldArchive() + " or any key to return to menu");
  if (upperKey(ctx.keyboard.waitKey()) == 'Y') {
    int16_t ignored = 0;
    DeleteFile(ctx.dos, c.directory + c.oldArchive() + '\0', ignored);
  }
  directReturn();
}

}  // namespace tf

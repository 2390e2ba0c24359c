#include "archive/archive_operations.h"

#include <cstdint>
#include <string>

#include "archive/archive_steps.h"
#include "core/error_screens.h"
#include "core/screen_steps.h"
#include "dos/service_routines.h"
#include "doslib/wildcard.h"

namespace tf {
namespace {

constexpr ListingScreen kViewListing{"This is a list of files in this Directory", 20, true,
                                     "Press any key to Continue", 24};
constexpr ListingScreen kUncompressListing{"These are the current files in this Sub Directory", 12,
                                           false, "Press any key to Continue", 29};
constexpr ListingScreen kCompressListing{"This is a list of files in this Directory", 12, false,
                                         "Press any key to Continue", 29};
constexpr ListingScreen kExtractListing{"Listing of files in this Directory", 20, true,
                                        "Press any key to continue", 29};

int16_t fileExists(Context& ctx, const std::string& name) {
  int16_t result = 0;
  FileExists(ctx.dos, name + '\0', result);
  return result;
}

}  // namespace

void viewCompressedFiles(Context& ctx) {
  CurrentPath here = currentPath(ctx);
  std::string directory =
      askQuestion(ctx, "  Where can I find the Compressed file to VIEW?", 16, "==> ");
  if (directory.empty()) directory = here.path;
  enterArchiveDirectory(ctx, directory);
  showListingScreen(ctx, kViewListing);
  std::string name = askQuestion(ctx, "          What file do you wish to view", 16, "==> ");
  if (name.empty()) directReturn();
  std::string full_name = directory + "\\" + dos::upperCase(name);

  ctx.screen.clear();
  ctx.screen.moveTo(12, 12);
  ctx.screen.write("We'll be viewing ");
  ctx.screen.writeLine(full_name);
  waitForAnyKey(ctx);
  if (fileExists(ctx, full_name) != -1) missingFileScreen(ctx);
  runOnClearScreen(ctx, ctx.profile.list_command + full_name);
  keyWaitReturn(ctx);
}

void uncompressFiles(Context& ctx) {
  std::string directory =
      askQuestion(ctx, "Enter path for compressed files or ENTER for current", 14, "==> ");
  if (directory.empty()) {
    directory = currentPath(ctx).path;
  } else {
    enterArchiveDirectory(ctx, directory);
  }
  showListingScreen(ctx, kUncompressListing);
  std::string name = askQuestion(ctx, "        What file do you wish to UnCompress ", 16, "==> ");
  if (name.empty()) directReturn();
  std::string destination =
      askQuestion(ctx, "Where do you want these files to be tossed to?", 16, "==> ");

  ctx.screen.clear();
  destination = dos::upperCase(destination);
  std::string full_name = dos::upperCase(directory) + "\\" + dos::upperCase(name);
  if (fileExists(ctx, full_name) == 2) missingFileScreen(ctx);
  ctx.screen.moveTo(12, 10);
  ctx.screen.write("You will be using ");
  writeReversed(ctx, ctx.profile.uncompress_command);
  ctx.screen.write(" to UnCompress ");
  reverseVideoLine(ctx, full_name);
  ctx.screen.moveTo(14, 10);
  ctx.screen.write("And the UnCompressed files will be stored at ");
  reverseVideoLine(ctx, destination);
  ctx.screen.moveTo(23, 28);
  ctx.screen.write("Press any key to UnCompress");
  waitForAnyKey(ctx);
  runOnClearScreen(ctx, ctx.profile.uncompress_command + full_name + " " + destination);
  keyWaitReturn(ctx);
}

void compressFiles(Context& ctx) {
  std::string directory = askQuestion(ctx, "       Path to find files to compress", 19, "==> ");
  if (!directory.empty()) enterArchiveDirectory(ctx, directory);
  showListingScreen(ctx, kCompressListing);
  std::string files = askQuestion(ctx, "What file or Filespec do you wish to include?", 16, "== >");
  std::string destination =
      askQuestion(ctx, "Where do you want the COMPRESSED file to be", 16, "==> ");
  std::string name =
      askQuestion(ctx, "What would you like to name the COMPRESSED file?", 16, "==> ");
  // The archive path keeps the letters as typed; only what is shown is upper-cased.
  std::string archive_path = destination + name;
  name = dos::upperCase(name);
  destination = dos::upperCase(destination);
  files = dos::upperCase(files);

  ctx.screen.clear();
  ctx.screen.moveTo(12, 10);
  ctx.screen.write("We will create the ");
  writeReversed(ctx, ctx.profile.method_name);
  ctx.screen.write(" File called ");
  reverseVideoLine(ctx, name);
  ctx.screen.moveTo(14, 10);
  ctx.screen.write("Located in the ");
  writeReversed(ctx, destination);
  ctx.screen.write(" Directory and ");
  writeReversed(ctx, files);
  ctx.screen.writeLine(" will be added to it");
  ctx.screen.moveTo(20, 10);
  ctx.screen.write("If this is correct, please press 'Y' else press 'N' to quit!");
  if (upperKey(ctx.keyboard.waitKey()) == 'N') directReturn();
  runOnClearScreen(ctx, ctx.profile.compress_command + " " + archive_path + " " + files);
  keyWaitReturn(ctx);
}

void archiverHelpScreen(Context& ctx) {
  uint8_t choice = upperKey(
      askForKey(ctx, "Display instructions for A - Compress or B - DeCompress", 13, "A/B ==> "));
  // Any other key chooses nothing, so nothing runs: an empty line would start the interpreter
  // for interactive use, which nobody asked for here.
  if (choice != 'A' && choice != 'B') directReturn();
  runOnClearScreen(ctx,
                   choice == 'A' ? ctx.profile.compress_program : ctx.profile.uncompress_program);
  keyWaitReturn(ctx);
}

void extractSpecifiedFiles(Context& ctx) {
  std::string directory = askQuestion(ctx, "         Location for Compressed files", 18, "==> ");
  if (directory.empty()) directory = currentPath(ctx).path;
  enterArchiveDirectory(ctx, directory);
  directory += "\\";
  showListingScreen(ctx, kExtractListing);
  std::string archive = askQuestion(ctx, "Enter the name of the file to extract from", 19, "==> ");
  Key listing =
      askForKey(ctx, "     Would you like a listing of files in " + archive, 16, "Y/N ==> ");
  if (upperKey(listing) == 'Y') {
    runOnClearScreen(ctx, ctx.profile.list_command + archive);
    highlightedKeyPause(ctx, 24, "Press any key to continue");
    // The pause's line ends there: the cursor stands on the bottom row.
    ctx.screen.moveTo(Screen::kRows, 1);
  }
  // Three line ends at the cursor: on the bottom row each scrolls the program's listing up.
  for (int i = 0; i < 3; ++i) ctx.screen.lineEnd();
  std::string file = askQuestion(ctx, "         What file do you want extracted?", 16, "==> ");
  if (file.empty()) directReturn();
  file = dos::upperCase(file);

  ctx.screen.clear();
  ctx.screen.moveTo(12, 12);
  ctx.screen.write("Extracting ");
  writeReversed(ctx, file);
  ctx.screen.write(" From ");
  reverseVideoLine(ctx, archive);
  ctx.screen.moveTo(23, 20);
  reverseVideoLine(ctx, "If this is correct, press any key, if not press Q ");
  if (upperKey(ctx.keyboard.waitKey()) == 'Q') directReturn();
  runOnClearScreen(ctx, ctx.profile.uncompress_command + directory + archive + " " + file);
  keyWaitReturn(ctx);
}

}  // namespace tf

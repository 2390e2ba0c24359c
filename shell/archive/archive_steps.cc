#include "archive/archive_steps.h"

#include "core/directory_listing.h"
#include "core/screen_steps.h"

namespace tf {
namespace {

// "D:..." names drive D; anything else stays on the current drive.
char namedDrive(std::string_view directory) {
  if (directory.size() < 2 || directory[1] != ':') return 0;
  char letter = directory[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

}  // namespace

void enterArchiveDirectory(Context& ctx, std::string_view directory) {
  char drive = namedDrive(directory);
  // "D:" alone names that drive's current directory: there is nothing to change on it.
  if (drive == 0 || directory.size() > 2) trapped(ctx.dos.changeDirectory(directory));
  if (drive != 0) trapped(ctx.dos.setCurrentDrive(drive));
}

void showListingScreen(Context& ctx, const ListingScreen& screen) {
  ctx.screen.clear();
  ctx.screen.moveTo(5, screen.heading_column);
  if (screen.heading_reversed) {
    reverseVideoLine(ctx, screen.heading);
  } else {
    ctx.screen.writeLine(screen.heading);
  }
  showDirectoryListing(ctx, "");
  ctx.screen.moveTo(23, screen.continue_column);
  ctx.screen.write(screen.continue_text);
  waitForAnyKey(ctx);
}

int runOnClearScreen(Context& ctx, const std::string& line) {
  ctx.screen.clear();
  trapped(ctx.runner.run(line));
  return ctx.runner.lastExitStatus();
}

uint8_t upperKey(Key key) {
  if (key.extended) return 0;
  return key.code >= 'a' && key.code <= 'z' ? static_cast<uint8_t>(key.code - 'a' + 'A') : key.code;
}

void writeReversed(Context& ctx, std::string_view text) {
  reverseVideo(ctx);
  ctx.screen.write(text);
  normalVideo(ctx);
}

}  // namespace tf

#include "commands/directory_commands.h"

#include <string>

#include "core/directory_listing.h"
#include "core/error_screens.h"
#include "core/screen_steps.h"
#include "dos/service_routines.h"
#include "doslib/wildcard.h"

namespace tf {
namespace {

constexpr int kMessageRow = 12;
constexpr int kMessageColumn = 25;
constexpr int kPauseSeconds = 4;

void armSubDirectoryScreen(Context& ctx) { ctx.trap.arm(ErrorScreen::kSubDirectory); }

// Paths are joined as typed, with one backslash: "C:\" and "NEW" give "C:\\NEW", which DOS
// reads as C:\NEW.
std::string joined(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

// The finished message: the path in capitals in reverse video, then the words in normal video;
// a pause that a key ends early (the key then also answers the key-wait return).
[[noreturn]] void showDone(Context& ctx, const std::string& shown_path, const char* words) {
  ctx.screen.clear();
  ctx.screen.moveTo(kMessageRow, kMessageColumn);
  reverseVideo(ctx);
  ctx.screen.write(shown_path);
  normalVideo(ctx);
  ctx.screen.writeLine(words);
  timedPause(ctx, kPauseSeconds);
  keyWaitReturn(ctx);
}

}  // namespace

void viewDirectory(Context& ctx) {
  std::string answer =
      askQuestion(ctx, "Enter the Directory to VIEW or ENTER for current", 16, "==>");
  armSubDirectoryScreen(ctx);
  ctx.screen.clear();
  showDirectoryListing(ctx, answer.empty() ? std::string() : answer + "\\");
  keyWaitReturn(ctx);
}

void changeDirectory(Context& ctx) {
  armSubDirectoryScreen(ctx);
  std::string answer = askQuestion(ctx, "Which Directory whould you like to change to", 18, "==>");
  armSubDirectoryScreen(ctx);
  if (answer.empty()) subDirectoryErrorScreen(ctx);
  trapped(ctx.dos.changeDirectory(answer));
  directReturn();
}

void createSubDirectory(Context& ctx) {
  armSubDirectoryScreen(ctx);
  std::string parent = askQuestion(ctx, "What Drive and Sub Directory to make new Sub", 18, "==>");
  std::string name = askQuestion(ctx, "What is the Name of the NEW Sub Directory", 20, "==>");
  if (name.empty()) directReturn();
  armSubDirectoryScreen(ctx);
  trapped(ctx.dos.makeDirectory(joined(parent, name)));
  armSubDirectoryScreen(ctx);
  showDone(ctx, dos::upperCase(parent) + "\\" + dos::upperCase(name), "  Was created Sucessfully!");
}

void deleteSubDirectory(Context& ctx) {
  std::string location =
      askQuestion(ctx, "What drive and directory is the TARGETED sub located?", 14, "==>");
  std::string name = askQuestion(ctx, "What is the name of the TARGETED Sub Directory", 16, "==> ");
  if (name.empty()) directReturn();
  ctx.screen.moveTo(20, 19);
  std::string reply = readAnswer(ctx, "Are you sure you want to do this  Y/N ==> ");
  if (reply == "N" || reply == "n") directReturn();

  std::string target = joined(location, name);
  armSubDirectoryScreen(ctx);
  int16_t result = 0;
  RemoveDirectory(ctx.dos, target + '\0', result);
  // Any refusal (not only 3 and 19: also 5 for a folder that still holds files and 16 for the
  // current one) is an error; the folder is left as it was.
  if (result != 0) subDirectoryErrorScreen(ctx);
  showDone(ctx, dos::upperCase(target), "  Was deleted!");
}

}  // namespace tf

// Set File(s) Attributes (code 16): one file's attribute word set to Normal, Read Only, Hidden
// or System through the service routines.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/file_commands.h"
#include "core/screen_steps.h"
#include "dos/service_routines.h"
#include "doslib/dos_error.h"
#include "doslib/wildcard.h"

namespace tf {
namespace {

struct AttributeChoice {
  char letter;
  int16_t value;
  const char* text;
};

constexpr std::array<AttributeChoice, 4> kChoices = {{
    {'N', 0, " Normal "},
    {'R', 1, " Read Only "},
    {'H', 2, " Hidden "},
    {'S', 4, " System "},
}};

// The text of an attribute value; empty for any other value (the archive bit, two bits at once).
std::string_view description(int16_t value) {
  for (const AttributeChoice& c : kChoices) {
    if (c.value == value) return c.text;
  }
  return "";
}

const AttributeChoice* choiceFor(std::string_view reply) {
  std::string upper = dos::upperCase(reply);
  for (const AttributeChoice& c : kChoices) {
    if (upper.size() == 1 && upper[0] == c.letter) return &c;
  }
  return nullptr;
}

void showNotice(Context& ctx) {
  ctx.screen.clear();
  reverseVideo(ctx);
  ctx.screen.moveTo(10, 12);
  ctx.screen.write("You are about to change the Attribute of a file in this directory");
  ctx.screen.moveTo(12, 12);
  ctx.screen.write("The built in functions of this program can set this file to the");
  ctx.screen.moveTo(14, 10);
  ctx.screen.write("Attribute of : 1. No Attribute - 2. Read Only - 3. Hidden - 4. System");
  ctx.screen.moveTo(23, 34);
  ctx.screen.write("Press any key to continue");
  normalVideo(ctx);
  waitForAnyKey(ctx);
  ctx.screen.clear();
}

[[noreturn]] void nothingWasChanged(Context& ctx) {
  ctx.screen.clear();
  ctx.screen.moveTo(12, 31);
  reverseVideo(ctx);
  ctx.screen.write("Nothing Was Changed!");
  normalVideo(ctx);
  keyWaitReturn(ctx);
}

// A service routine refused (no such file, a folder or disk that refuses the change): the file
// and DOS's reason, and the plain statement that nothing changed.
[[noreturn]] void showRefusal(Context& ctx, const std::string& file, int16_t status) {
  ctx.screen.clear();
  ctx.screen.moveTo(10, 12);
  reverseVideo(ctx);
  ctx.screen.write(" " + file + " - " + std::string(dos::errorText(status)) + " ");
  normalVideo(ctx);
  ctx.screen.moveTo(12, 31);
  reverseVideo(ctx);
  ctx.screen.write("Nothing Was Changed!");
  normalVideo(ctx);
  keyWaitReturn(ctx);
}

}  // namespace

void setFileAttributes(Context& ctx) {
  showNotice(ctx);
  std::string location =
      askQuestion(ctx, "     Location of the file to change attributes", 16, "==> ");
  if (location.empty()) location = currentPath(ctx).directory + "\\";
  std::string name = askQuestion(ctx, "       Name of file to change attribute", 16, "==> ");
  std::string file = location + name;

  int16_t attribute = 0, status = 0;
  GetFileAttr(ctx.dos, file + '\0', attribute, status);
  if (status != -1) showRefusal(ctx, file, status);
  std::string_view before = description(attribute);

  drawPromptBox(ctx);
  ctx.screen.moveTo(18, 26);
  ctx.screen.writeLine(file + " is " + std::string(before));
  ctx.screen.moveTo(19, 12);
  std::string reply = readAnswer(ctx, "Change is to N,R,H,S ==> ");
  // An empty reply, and one that names none of the four letters, change nothing: never a value
  // left over from an earlier run of the command.
  const AttributeChoice* choice = choiceFor(reply);
  if (reply.empty() || choice == nullptr) nothingWasChanged(ctx);

  SetFileAttr(ctx.dos, file + '\0', choice->value, status);
  if (status != -1) showRefusal(ctx, file, status);
  ctx.screen.clear();
  ctx.screen.moveTo(12, 12);
  ctx.screen.writeLine(file + " is now " + choice->text + std::string(before));
  keyWaitReturn(ctx);
}

}  // namespace tf

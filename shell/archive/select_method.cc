#include "archive/select_method.h"

#include "core/profiles.h"
#include "core/screen_steps.h"

namespace tf {
namespace {

std::string upperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

void selectCompressionMethod(Context& ctx) {
  // A question with one line more than usual: the choices under the answer row.
  drawPromptBox(ctx);
  ctx.screen.moveTo(18, 12);
  ctx.screen.writeLine("Choose which method you wish to Compress/Decompress with");
  ctx.screen.moveTo(20, 30);
  ctx.screen.write("ZIP  -  ARC  -  LZH");
  ctx.screen.moveTo(19, 12);
  std::string answer = upperCase(readAnswer(ctx, "==> "));
  if (auto profile = profileForMethod(answer)) ctx.profile = *profile;
  if (answer.empty()) directReturn();
  showMethodScreen(ctx);
}

void showMethodScreen(Context& ctx) {
  ctx.screen.clear();
  ctx.screen.moveTo(12, 12);
  ctx.screen.write("Method of Compressing files will be ");
  reverseVideoLine(ctx, ctx.profile.compress_command);
  ctx.screen.moveTo(14, 12);
  ctx.screen.write("Method if De-Compressing files will be ");
  reverseVideoLine(ctx, ctx.profile.uncompress_command);
  keyWaitReturn(ctx);
}

}  // namespace tf

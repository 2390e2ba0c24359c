#include "core/error_screens.h"

#include <array>
#include <string>
#include <string_view>

#include "core/command_end.h"
#include "core/screen_steps.h"
#include "doslib/dos_error.h"

namespace tf {
namespace {

constexpr double kHalfTick = 0.5;
constexpr int kAlarmHertz = 2000;
constexpr int kAlarmRow = 10;
constexpr int kMessageRow = 12;
// The original paused by counting an empty loop to 100 between the alarm's texts.
constexpr std::chrono::milliseconds kAlarmPause{3};

constexpr std::array<std::string_view, 5> kSubDirectoryMessage = {
    "    An error has occured while working with a Sub Directory OPTION!!    ",
    "    This can happen when you specify a NAME that already exists, the    ",
    " Path or Drive is not valid,  or when deleting the SUB - The TARGET SUB ",
    "     is not empty due to files in it, or branching Sub Directories.     ",
    " Please make sure to check the name and the directory before continuing ",
};

void message(Context& ctx, int row, int col, std::string_view text) {
  reverseVideo(ctx);
  ctx.screen.moveTo(row, col);
  ctx.screen.write(text);
}

[[noreturn]] void keyThenMainMenu(Context& ctx) {
  waitForAnyKey(ctx);
  throw BackToMainMenu{};
}

}  // namespace

void errorAlarm(Context& ctx) {
  ctx.screen.clear();
  ctx.screen.moveTo(kAlarmRow, 1);
  for (int i = 0; i < 10; ++i) {
    ctx.speaker.tone(kAlarmHertz, kHalfTick);
    ctx.screen.write(" Error! ");
    if (ctx.pause) ctx.pause(kAlarmPause);
  }
}

void warningSweep(Context& ctx) {
  for (int hertz = 37; hertz <= 200; hertz += 5) ctx.speaker.tone(hertz, kHalfTick);
  for (int hertz = 200; hertz >= 37; hertz -= 5) ctx.speaker.tone(hertz, kHalfTick);
}

void subDirectoryErrorScreen(Context& ctx) {
  errorAlarm(ctx);
  for (size_t i = 0; i < kSubDirectoryMessage.size(); ++i) {
    message(ctx, kMessageRow + static_cast<int>(i), 4, kSubDirectoryMessage[i]);
  }
  normalVideo(ctx);
  ctx.screen.moveTo(23, 28);
  ctx.screen.write("Press any key to continue");
  keyThenMainMenu(ctx);
}

void invalidDriveScreen(Context& ctx) {
  errorAlarm(ctx);
  message(ctx, kMessageRow, 12, "You have specified an invalid drive or the drive is not ready!");
  keyWaitReturn(ctx);
}

void missingFileScreen(Context& ctx) {
  errorAlarm(ctx);
  message(ctx, kMessageRow, 7,
          "Sorry, but the requested file does not exist in this Sub Directory");
  ctx.screen.moveTo(23, 27);
  ctx.screen.write("Press any key to Continue");
  keyThenMainMenu(ctx);
}

void badFormatDriveScreen(Context& ctx) {
  normalVideo(ctx);
  ctx.screen.clear();
  message(ctx, kMessageRow, 17, "You have attempted to format an invalid Drive!");
  keyWaitReturn(ctx);
}

void selfCopyScreen(Context& ctx) {
  normalVideo(ctx);
  ctx.screen.clear();
  message(ctx, kMessageRow, 19, " Sorry, but you can't copy Files onto themselve!");
  keyWaitReturn(ctx);
}

void unarmedFailureScreen(Context& ctx, int dos_error) {
  errorAlarm(ctx);
  std::string text = " That did not work: " + std::string(dos::errorText(dos_error)) +
                     " (DOS error " + std::to_string(dos_error) + ") ";
  text = text.substr(0, Screen::kCols);
  message(ctx, kMessageRow, 1 + (Screen::kCols - static_cast<int>(text.size())) / 2, text);
  keyWaitReturn(ctx);
}

void showTrappedFailure(Context& ctx, int dos_error) {
  // Failures are trapped in normal video; a command caught halfway through a reverse-video
  // text must not turn the whole error screen reverse.
  normalVideo(ctx);
  switch (ctx.trap.armed) {
    case ErrorScreen::kSubDirectory:
      subDirectoryErrorScreen(ctx);
    case ErrorScreen::kInvalidDrive:
      invalidDriveScreen(ctx);
    case ErrorScreen::kNone:
      break;
  }
  unarmedFailureScreen(ctx, dos_error);
}

}  // namespace tf

#include "help/startup_file_builder.h"

#include <span>
#include <string>
#include <string_view>

#include "core/batch_file_maker.h"
#include "core/screen_steps.h"
#include "core/shell_to_dos.h"
#include "dos/service_routines.h"
#include "doslib/wildcard.h"

namespace tf {
namespace {

constexpr std::string_view kStartUpFile = "AUTOEXEC.BAT";

// The sample, from row 5; in rows 12 to 15 every note's dash stands at column 44.
constexpr std::string_view kSample[] = {
    "     You want your AUTOEXEC.BAT file to look something like the one below.",
    "You may or may not have the same paths as this one does.  You need to know",
    "where your DOS and ARCHIVE files are stored for the path statment in the",
    "AUTOEXEC.BAT file.  When copying this file, please don't include the",
    "statments to the right of the command.  They're there for your information.",
    "",
    "",
    "@ECHO OFF                                  -  Doesn't show the below commands",
    "CLS                                        -  Clears the screen",
    "PATH=C:\\DOS;C:\\UTIL\\BATCH;C:\\UTIL\\UNARC    -  This is the Path Statment",
    "PROMPT $P$G                                -  Shows you where you're at ",
    "",
    "Thats about it.  Be sure to write this down before continuing to create",
    "the AUTOEXEC.BAT file.  Enter one command on each line provided as shown",
};

// An old start-up file is never deleted: it takes the first free one of these names, so that
// every earlier backup stays too.
constexpr int kBackupNames = 100;  // AUTOEXEC.BAK, then AUTOEXEC.B01 to AUTOEXEC.B99

std::string backupName(int number) {
  if (number == 0) return "AUTOEXEC.BAK";
  std::string digits = std::to_string(number);
  return "AUTOEXEC.B" + std::string(2 - digits.size(), '0') + digits;
}

// Where a refusal to keep the start-up file stands on the screen it is shown on.
struct NoticePlace {
  int row;
  int col;
};

// Renames the start-up file `folder` + "AUTOEXEC.BAT" to the first free backup name there and
// returns what to tell the user ("The old C:\AUTOEXEC.BAT is now called C:\AUTOEXEC.BAK"), or ""
// when there is no such file. When every backup name is taken the file stays as it is, the
// reason is shown at `refusal` and the command ends after a key: the next step would replace it.
std::string keepStartUpFile(Context& ctx, const std::string& folder, NoticePlace refusal) {
  const std::string file = folder + std::string(kStartUpFile);
  int16_t result = 0;
  FileExists(ctx.dos, file, result);
  if (result != -1) return "";
  std::string old_name;
  trapped(ctx.dos.fullPath(file, old_name));
  for (int number = 0; number < kBackupNames; ++number) {
    const std::string kept = folder + backupName(number);
    int attributes = 0;
    int error = ctx.dos.getAttributes(kept, attributes);
    if (error == 0) continue;  // taken, by a file or a folder, hidden ones too
    if (error != 2) trapped(error);
    trapped(ctx.dos.rename(file, kept));  // never replaces a file
    std::string new_name;
    trapped(ctx.dos.fullPath(kept, new_name));
    return "The old " + old_name + " is now called " + new_name;
  }
  ctx.screen.moveTo(refusal.row, refusal.col);
  ctx.screen.write(old_name + " is left as it is: " + backupName(0) + " to " +
                   backupName(kBackupNames - 1) + " are all taken");
  keyWaitReturn(ctx);
}

void showInstructions(Context& ctx) {
  ctx.screen.clear();
  ctx.screen.moveTo(12, 5);
  ctx.screen.writeLine("You will be creating a batch file called AUTOEXEC.BAT from scratch from");
  ctx.screen.writeLine(
      "within this program.  Get piece of paper and something to write on to take");
  ctx.screen.writeLine("note on.");
  // The maker deletes the AUTOEXEC.BAT of the current folder when it starts; in the root of the
  // boot drive that is the user's real start-up file.
  constexpr NoticePlace kNotice{16, 5};
  if (std::string notice = keepStartUpFile(ctx, "", kNotice); !notice.empty()) {
    ctx.screen.moveTo(kNotice.row, kNotice.col);
    ctx.screen.write(notice);
  }
  keyPause(ctx, "Press any key when ready");
  ctx.screen.clear();
  ctx.screen.moveTo(5, 1);
  for (std::string_view line : kSample) ctx.screen.writeLine(line);
  keyPause(ctx, "Press any key to Continue");
}

// Below the prompt box, where COPY's own message (over the box) leaves it standing.
constexpr NoticePlace kBootDriveNotice{22, 1};

// COPY replaces the start-up file in the root of the drive answered; unless that is the very file
// just written, the one there is kept under a backup name first. Returns the notice, or "".
std::string keepBootDrivesStartUpFile(Context& ctx, const std::string& drive) {
  const std::string folder = drive + "\\";
  const std::string target = folder + std::string(kStartUpFile);
  std::string written;
  std::string replaced;
  if (ctx.dos.fullPath(kStartUpFile, written) != 0 || ctx.dos.fullPath(target, replaced) != 0 ||
      dos::equalsIgnoringCase(written, replaced)) {
    return "";  // COPY says what is wrong, or refuses to copy the file onto itself
  }
  return keepStartUpFile(ctx, folder, kBootDriveNotice);
}

}  // namespace

void offerStartUpFileBuilder(Context& ctx) {
  ctx.screen.moveTo(23, 5);
  ctx.screen.write("Would you like to create a custom AUTOEXEC.BAT file     Y/N ==> ");
  Key key = ctx.keyboard.waitKey();
  if (key.extended || dos::upperCase(std::string(1, static_cast<char>(key.code))) != "Y") {
    directReturn();
  }
  showInstructions(ctx);
  ctx.screen.clear();
  runBatchFileMaker(ctx, kStartUpFile, MakerCaller::kStartUpFileBuilder);

  drawPromptBox(ctx);
  ctx.screen.moveTo(18, 16);
  ctx.screen.writeLine("Now that was easy.  Now tell me what drive you boot from");
  ctx.screen.moveTo(20, 16);
  ctx.screen.writeLine("Or press ENTER to save it on this Drive");
  ctx.screen.moveTo(19, 12);
  std::string drive = readAnswer(ctx, "==> ");
  std::string notice = keepBootDrivesStartUpFile(ctx, drive);
  runCommandLine(ctx, drive.empty() ? "copy autoexec.bat \\" : "Copy autoexec.bat " + drive + "\\");
  // The user must learn where the boot drive's old start-up file went before the menu hides it.
  if (!notice.empty()) {
    ctx.screen.moveTo(kBootDriveNotice.row, kBootDriveNotice.col);
    ctx.screen.write(notice);
    keyWaitReturn(ctx);
  }
  directReturn();
}

}  // namespace tf

#include "core/batch_file_maker.h"

#include <string>

#include "core/error_screens.h"
#include "core/number_form.h"
#include "core/screen_steps.h"
#include "core/shell_to_dos.h"
#include "dos/service_routines.h"
#include "doslib/cp437.h"
#include "platform/line_editor.h"

namespace tf {
namespace {

// The menu box, rows 1 to 12 from column 1: 11 blanks, then the frame from column 12 to 68.
constexpr std::string_view kMenuBox[] = {
    "           ╔═══════════════════════════════════════════════════════╗",
    "           ║ =-=-=-=-=- Fast Batch File Maker Main Menu -=-=-=-=-= ║",
    "           ╠═══════════════════════════════════════════════════════╣",
    "           ║                                                       ║",
    "           ║ 1. Save and exit to Tallyforge                        ║",
    "           ║ 2. Abort and Start Over                               ║",
    "           ║ 3. Save and Run this Batch File                       ║",
    "           ║ 4. Abort, but run this Batch File                     ║",
    "           ║ 5. Save and Start a new Batch File                    ║",
    "           ║ 6. Abort and return to Tallyforge                     ║",
    "           ║                                                       ║",
    "           ╚═══════════════════════════════════════════════════════╝",
};

// The batch file, named once by the folder it is made in: a batch file that changes the current
// directory while it runs must not make the deletion or the rename after it act on another
// folder. While open it is closed on every way out, the error trap's too.
class BatchFile {
 public:
  BatchFile(Context& ctx, std::string_view name) : ctx_(ctx), name_(name) {
    CurrentPath where = currentPath(ctx);
    path_ = where.path + (where.directory == "\\" ? "" : "\\") + name_;
  }
  ~BatchFile() { ctx_.dos.closeFile(handle_); }
  BatchFile(const BatchFile&) = delete;
  BatchFile& operator=(const BatchFile&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }

  // Deletes an old file of the name, then opens it anew, empty.
  void openEmpty() {
    int16_t result = 0;
    FileExists(ctx_.dos, path_, result);
    if (result == -1) trapped(ctx_.dos.deleteFile(path_));
    trapped(ctx_.dos.openForAppending(path_, handle_));
  }
  void writeLine(const std::string& line) { trapped(ctx_.dos.writeToFile(handle_, line + "\r\n")); }
  void close() {
    int handle = handle_;
    handle_ = -1;
    trapped(ctx_.dos.closeFile(handle));
  }
  void remove() { trapped(ctx_.dos.deleteFile(path_)); }

 private:
  Context& ctx_;
  std::string name_;
  std::string path_;  // "C:\WORK\TEMP.BAT"
  int handle_ = -1;
};

// The lines, from row 3 under the title, each after its label "< n > "; the empty line that
// ends the entry is written too.
void enterLines(Context& ctx, BatchFile& file) {
  file.openEmpty();
  ctx.screen.clear();
  ctx.screen.moveTo(1, 22);
  reverseVideo(ctx);
  ctx.screen.write("Press Enter on blank line for Main Menu");
  normalVideo(ctx);
  ctx.screen.moveTo(3, 1);
  for (int number = 1; number <= kMaxBatchLines; ++number) {
    ctx.screen.write("<" + numberForm(number) + "> ");
    std::string line = readLine(ctx.screen, ctx.keyboard);
    file.writeLine(line);
    if (line.empty()) return;
  }
}

// Closes the file and asks for a new name until one is free in the current folder; then renames
// the file to the path answer (the folder it was made in when empty) followed by the new name.
// The rename never replaces a file.
void saveDialog(Context& ctx, BatchFile& file, const CurrentPath& where) {
  for (;;) {
    file.close();
    ctx.screen.clear();
    std::string path =
        askQuestion(ctx, "   Drive and path to save file - Or ENTER for current", 12, "==> ");
    ctx.screen.clear();
    std::string name =
        askQuestion(ctx, "File is called TEMP.BAT  What name would you like now?", 12, "==> ");
    int16_t result = 0;
    FileExists(ctx.dos, name, result);
    if (result == -1) {
      ctx.screen.moveTo(21, 12);
      ctx.screen.lineEnd();
      ctx.screen.write("Name already exists");
      waitForAnyKey(ctx);
      continue;
    }
    if (path.empty()) path = where.drive + where.directory + "\\";
    if (name.empty()) continue;
    trapped(ctx.dos.rename(file.path(), path + name));
    return;
  }
}

void drawMenu(Context& ctx) {
  ctx.screen.clear();
  ctx.screen.moveTo(1, 1);
  for (std::string_view row : kMenuBox) ctx.screen.writeLine(dos::utf8ToCp437(row));
}

}  // namespace

void runBatchFileMaker(Context& ctx, std::string_view file_name, MakerCaller caller) {
  BatchFile file(ctx, file_name);
  for (;;) {
    enterLines(ctx, file);
    for (bool again = true; again;) {
      again = false;
      drawMenu(ctx);
      Key key = ctx.keyboard.waitKey();
      CurrentPath where = currentPath(ctx);
      switch (key.extended ? 0 : key.code) {
        case '1':
          saveDialog(ctx, file, where);
          directReturn();
        case '2':
          file.close();
          file.remove();
          break;
        case '3':
          file.close();
          runCommandLine(ctx, file.name());
          saveDialog(ctx, file, where);
          directReturn();
        case '4':
          file.close();
          runCommandLine(ctx, file.name());
          file.remove();
          directReturn();
        case '5':
          saveDialog(ctx, file, where);
          break;
        case '6':
          file.close();
          file.remove();
          directReturn();
        default:
          if (caller == MakerCaller::kStartUpFileBuilder) {
            warningSweep(ctx);
            file.close();
            return;
          }
          ctx.speaker.bell();
          warningSweep(ctx);
          again = true;
      }
    }
  }
}

void createBatAndRunIt(Context& ctx) { runBatchFileMaker(ctx, "TEMP.BAT", MakerCaller::kMainMenu); }

}  // namespace tf

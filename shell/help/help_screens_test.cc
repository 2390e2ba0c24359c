// The help pages and the start-up file builder on the test console.
#include "help/help_screens.h"

#include <gtest/gtest.h>

#include "golden.h"
#include "test_shell.h"

namespace tf {
namespace {

using testing::matchesGolden;
using testing::StepEnd;
using testing::TestShell;
using testing::textAt;

struct PagesCase {
  void (*command)(Context&);
  const char* first_golden;
  const char* second_golden;
};

// Every page line for line, each pause on its own row and video; the key of a pause only turns
// the page (Esc and a menu letter included), and every key is used.
TEST(HelpScreens, PagesAndTheirPauses) {
  const PagesCase cases[] = {
      {helpCompressingFiles, "help_compressing_1", "help_compressing_2"},
      {helpDosCommands, "help_dos_commands_1", "help_dos_commands_2"},
      {helpWhatIsNeeded, "help_what_is_needed_1", "help_what_is_needed_2"},
  };
  for (const PagesCase& c : cases) {
    TestShell shell;
    shell.keyboard.press("Esc C");
    EXPECT_EQ(shell.runStep(c.command), StepEnd::kMainMenu) << c.first_golden;
    EXPECT_EQ(shell.keyboard.keysLeft(), 0u) << c.first_golden;
    EXPECT_TRUE(matchesGolden(shell.keyboard.screenAtWait(0), c.first_golden));
    EXPECT_TRUE(matchesGolden(shell.keyboard.screenAtWait(1), c.second_golden));
  }
}

// A shell in C:\ with an old start-up file there.
struct BuilderShell : TestShell {
  BuilderShell() { dos.addFile("C:\\AUTOEXEC.BAT", "old\r\n"); }
};

TEST(StartUpFileBuilder, AnyKeyButYGoesBackAtOnce) {
  for (const char* key : {"n", "Esc", "Enter", "F1"}) {
    BuilderShell shell;
    shell.keyboard.press(std::string("x ") + key);
    EXPECT_EQ(shell.runStep(helpWhatIsNeeded), StepEnd::kMainMenu) << key;
    EXPECT_EQ(shell.keyboard.keysLeft(), 0u) << key;
    EXPECT_EQ(shell.dos.contents("C:\\AUTOEXEC.BAT"), "old\r\n") << key;
    EXPECT_TRUE(shell.runner.lines.empty()) << key;
  }
}

struct CopyCase {
  const char* drive;
  const char* line;
};

// From the offer to the copy: the two instruction pages, the maker on AUTOEXEC.BAT (the old one
// kept under the next free backup name), its way back, the boot-drive question over its screen,
// the copy line.
TEST(StartUpFileBuilder, FromTheOfferToTheCopyLine) {
  const CopyCase cases[] = {
      {"", "copy autoexec.bat \\"},
      {"C:", "Copy autoexec.bat C:\\"},
      {"C", "Copy autoexec.bat C\\"},  // as typed: a folder C, not the drive
  };
  for (const CopyCase& c : cases) {
    BuilderShell shell;
    shell.dos.addFile("C:\\AUTOEXEC.BAK", "older\r\n");
    shell.keyboard.press("x y x x").answer("PATH=C:\\DOS").answer("").press("Esc");
    shell.keyboard.answer(c.drive);
    EXPECT_EQ(shell.runStep(helpWhatIsNeeded), StepEnd::kMainMenu) << c.drive;
    EXPECT_EQ(shell.runner.lines, std::vector<std::string>{c.line});
    EXPECT_EQ(shell.dos.contents("C:\\AUTOEXEC.BAT"), "PATH=C:\\DOS\r\n\r\n");
    EXPECT_EQ(shell.dos.contents("C:\\AUTOEXEC.BAK"), "older\r\n");
    EXPECT_EQ(shell.dos.contents("C:\\AUTOEXEC.B01"), "old\r\n");
    EXPECT_EQ(shell.speaker.tones.size(), 66u) << "the warning sweep, without the bell";
    EXPECT_EQ(shell.speaker.bells, 0);
    if (*c.drive == '\0') {
      const Screen& offer = shell.keyboard.screenAtWait(1);
      EXPECT_EQ(textAt(offer, 23, 5, 64),
                "Would you like to create a custom AUTOEXEC.BAT file     Y/N ==> ");
      EXPECT_EQ(offer.col(), 69);
      EXPECT_TRUE(matchesGolden(shell.keyboard.screenAtWait(2), "builder_instructions_1"));
      EXPECT_TRUE(matchesGolden(shell.keyboard.screenAtWait(3), "builder_instructions_2"));
      const Screen& asked = shell.keyboard.screenAtWait(shell.keyboard.waits() - 1);
      EXPECT_TRUE(matchesGolden(asked, "builder_boot_drive"));
    }
  }
}

struct BackupCase {
  std::vector<const char*> taken;  // backup names already there; a trailing '\\' makes a folder
  const char* kept_as;
};

// The old start-up file of the current folder takes the first free backup name, every earlier
// backup stays as it was, and the first instruction page says where the old file went.
TEST(StartUpFileBuilder, TheOldStartUpFileTakesTheNextFreeBackupName) {
  const BackupCase cases[] = {
      {{}, "AUTOEXEC.BAK"},
      {{"AUTOEXEC.BAK"}, "AUTOEXEC.B01"},
      {{"AUTOEXEC.BAK", "AUTOEXEC.B01", "AUTOEXEC.B02\\"}, "AUTOEXEC.B03"},
      {{"AUTOEXEC.B01"}, "AUTOEXEC.BAK"},  // a gap is used
  };
  for (const BackupCase& c : cases) {
    BuilderShell shell;
    for (const char* name : c.taken) {
      std::string path = std::string("C:\\") + name;
      if (path.back() == '\\') {
        shell.dos.addDirectory(path.substr(0, path.size() - 1));
      } else {
        shell.dos.addFile(path, std::string(name) + " of before", 32 | 2);  // hidden too
      }
    }
    shell.keyboard.press("x y x x").answer("ECHO new").answer("").press("Esc").answer("");
    EXPECT_EQ(shell.runStep(helpWhatIsNeeded), StepEnd::kMainMenu) << c.kept_as;
    EXPECT_EQ(shell.dos.contents(std::string("C:\\") + c.kept_as), "old\r\n") << c.kept_as;
    for (const char* name : c.taken) {
      std::string path = std::string("C:\\") + name;
      if (path.back() == '\\') {
        EXPECT_TRUE(shell.dos.isDirectory(path.substr(0, path.size() - 1))) << name;
      } else {
        EXPECT_EQ(shell.dos.contents(path), std::string(name) + " of before") << name;
      }
    }
    const std::string notice =
        std::string("The old C:\\AUTOEXEC.BAT is now called C:\\") + c.kept_as;
    EXPECT_EQ(textAt(shell.keyboard.screenAtWait(2), 16, 5, notice.size()), notice) << c.kept_as;
  }
}

// With every backup name taken nothing is renamed or deleted: the reason stands on the first
// page, a key goes back to the Main Menu, and the maker never starts.
TEST(StartUpFileBuilder, WithEveryBackupNameTakenTheOldFileStays) {
  BuilderShell shell;
  shell.dos.addFile("C:\\AUTOEXEC.BAK", "first");
  for (int n = 1; n <= 99; ++n) {
    shell.dos.addFile("C:\\AUTOEXEC.B" + std::string(n < 10 ? "0" : "") + std::to_string(n));
  }
  shell.keyboard.press("x y x");
  EXPECT_EQ(shell.runStep(helpWhatIsNeeded), StepEnd::kMainMenu);
  EXPECT_EQ(shell.keyboard.keysLeft(), 0u);
  EXPECT_EQ(shell.dos.contents("C:\\AUTOEXEC.BAT"), "old\r\n");
  EXPECT_EQ(shell.dos.contents("C:\\AUTOEXEC.BAK"), "first");
  const Screen& refused = shell.keyboard.screenAtWait(2);
  const std::string reason =
      "C:\\AUTOEXEC.BAT is left as it is: AUTOEXEC.BAK to AUTOEXEC.B99 are all taken";
  EXPECT_EQ(textAt(refused, 16, 5, reason.size()), reason);
  EXPECT_EQ(textAt(refused, 23, 29, 25), "Press any key to continue");
  EXPECT_TRUE(shell.runner.lines.empty());
}

// The start-up file in the root of another boot drive is kept under the next free backup name
// before COPY replaces it, and after COPY the screen says where it went until a key; in the root
// of the current drive the file is the one just written, and the backup made from the user's old
// one stays.
TEST(StartUpFileBuilder, TheBootDrivesOldStartUpFileIsKept) {
  BuilderShell shell;
  shell.dos.addDrive('D');
  shell.dos.addFile("D:\\AUTOEXEC.BAT", "boot drive's\r\n");
  shell.dos.addFile("D:\\AUTOEXEC.BAK", "boot drive's older\r\n");
  shell.keyboard.press("x y x x").answer("ECHO new").answer("").press("Esc").answer("d:");
  shell.keyboard.press("x");
  EXPECT_EQ(shell.runStep(helpWhatIsNeeded), StepEnd::kMainMenu);
  EXPECT_EQ(shell.keyboard.keysLeft(), 0u);
  EXPECT_EQ(shell.runner.lines, std::vector<std::string>{"Copy autoexec.bat d:\\"});
  EXPECT_EQ(shell.dos.contents("D:\\AUTOEXEC.BAK"), "boot drive's older\r\n");
  EXPECT_EQ(shell.dos.contents("D:\\AUTOEXEC.B01"), "boot drive's\r\n");
  EXPECT_FALSE(shell.dos.exists("D:\\AUTOEXEC.BAT"));
  EXPECT_EQ(shell.dos.contents("C:\\AUTOEXEC.BAK"), "old\r\n");
  const Screen& told = shell.keyboard.screenAtWait(shell.keyboard.waits() - 1);
  const std::string notice = "The old D:\\AUTOEXEC.BAT is now called D:\\AUTOEXEC.B01";
  EXPECT_EQ(textAt(told, 22, 1, notice.size()), notice);
  EXPECT_EQ(textAt(told, 23, 29, 25), "Press any key to continue");
}

}  // namespace
}  // namespace tf

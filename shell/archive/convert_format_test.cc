#include "archive/convert_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_members.h"
#include "core/profiles.h"
#include "doslib/wildcard.h"
#include "golden.h"
#include "test_shell.h"

namespace tf {
namespace {

using testing::matchesGolden;
using testing::StepEnd;
using testing::TestShell;
using testing::textAt;

using Lines = std::vector<std::string>;
using Names = std::vector<std::string>;

// Archives by their DOS path in capitals: their member names, and what each member holds (by its
// name in capitals), which a file is compared with as a real archive's size and CRC would be.
class FakeArchiveMembers : public ArchiveMembers {
 public:
  explicit FakeArchiveMembers(testing::MemoryDos& dos) : dos_(dos) {}
  std::optional<Names> memberNames(std::string_view dos_path) override {
    auto found = archives.find(std::string(dos_path));
    if (found == archives.end()) return std::nullopt;
    return found->second;
  }
  bool holdsCopyOf(std::string_view archive_dos_path, std::string_view file_dos_path) override {
    auto archive = contents.find(std::string(archive_dos_path));
    if (archive == contents.end() || !dos_.exists(file_dos_path)) return false;
    std::string name(file_dos_path.substr(file_dos_path.find_last_of('\\') + 1));
    auto member = archive->second.find(dos::upperCase(name));
    return member != archive->second.end() && member->second == dos_.contents(file_dos_path);
  }
  std::map<std::string, Names> archives;
  std::map<std::string, std::map<std::string, std::string>> contents;

 private:
  testing::MemoryDos& dos_;
};

// The outside programs as far as Convert can see them: the extractor puts the last names of the
// members into TEMP# (the `read_only` ones read-only), the packer moves whatever TEMP# holds into
// the new archive and, as LHARC and PKZIP do, leaves a read-only file where it is, with an exit
// status of 1.
struct Programs {
  TestShell& shell;
  FakeArchiveMembers& members;
  int extract_status = 0;
  int pack_status = 0;
  Names extracted;  // what the extractor writes (default: the old archive's last names)
  bool pack_moves = true;
  bool pack_stores = true;  // false: the new archive holds the names but not the files' contents
  Names read_only;

  void install(const std::string& old_archive, const std::string& new_archive) {
    shell.runner.on_run = [this, old_archive, new_archive](const std::string& line) {
      // What a program writes: the shell's cursor stays where it was, as after a real child.
      Screen& screen = shell.ctx.screen;
      int row = screen.row(), col = screen.col();
      screen.moveTo(1, 1);
      screen.writeLine(line.substr(0, line.find(' ')) + " wrote this");
      screen.moveTo(row, col);
      bool extracting = line.find("TEMP#\\*.*") == std::string::npos;
      if (extracting) {
        for (const std::string& name : extracted) {
          bool locked = std::find(read_only.begin(), read_only.end(), name) != read_only.end();
          shell.dos.addFile("C:\\ARC\\TEMP#\\" + name, name + " holds this", locked ? 33 : 32);
        }
        shell.runner.exit_status = extract_status;
        return;
      }
      Names packed;
      bool refused = false;
      for (const std::string& name : extracted) {
        const std::string file = "C:\\ARC\\TEMP#\\" + name;
        packed.push_back(name);
        members.contents[new_archive][dos::upperCase(name)] =
            pack_stores ? shell.dos.contents(file) : "";
        if (pack_moves && shell.dos.deleteFile(file) != 0) refused = true;
      }
      shell.dos.addFile(new_archive, "new");
      members.archives[new_archive] = packed;
      shell.runner.exit_status = refused ? 1 : pack_status;
    };
  }
};

struct Fixture {
  TestShell shell;
  FakeArchiveMembers members{shell.dos};
  Programs programs{shell, members, 0, 0, {}, true};

  // BACKUP.<old> in C:\ARC holding `names`, the method `method` in force.
  Fixture(const char* method, const std::string& old_ext, const std::string& new_ext,
          const Names& names) {
    shell.ctx.profile = *profileForMethod(method);
    shell.ctx.archives = &members;
    std::string old_archive = "C:\\ARC\\BACKUP" + old_ext;
    shell.dos.addFile(old_archive, "old");
    members.archives[old_archive] = names;
    for (const std::string& n : names) {
      size_t cut = n.find_last_of("\\/");
      programs.extracted.push_back(cut == std::string::npos ? n : n.substr(cut + 1));
    }
    programs.install(old_archive, "C:\\ARC\\BACKUP" + new_ext);
  }

  // Up to the question of the last screen; `last` answers it.
  void convert(const std::string& target, const std::string& last) {
    shell.keyboard.answer("c:\\arc").press("x").answer("backup").answer(target).press("x");
    shell.keyboard.timeout().press(last);
  }
};

struct DirectionCase {
  const char* method;
  const char* target;
  const char* old_ext;
  const char* new_ext;
  Lines lines;
};

TEST(Convert, AllSixDirectionsAndTheirLines) {
  const DirectionCase cases[] = {
      {"ZIP",
       "arc",
       ".ZIP",
       ".ARC",
       {"PKUNZIP C:\\ARC\\BACKUP C:\\ARC\\TEMP#\\",
        "PKPAK -ma C:\\ARC\\BACKUP.ARC C:\\ARC\\TEMP#\\*.*"}},
      {"ZIP",
       "LZH",
       ".ZIP",
       ".LZH",
       {"PKUNZIP C:\\ARC\\BACKUP C:\\ARC\\TEMP#\\",
        "LHARC m C:\\ARC\\BACKUP.LZH C:\\ARC\\TEMP#\\*.*"}},
      {"ARC",
       "zip",
       ".ARC",
       ".ZIP",
       {"PKUNPAK C:\\ARC\\BACKUP C:\\ARC\\TEMP#\\",
        "PKZIP -m C:\\ARC\\BACKUP.ZIP C:\\ARC\\TEMP#\\*.*"}},
      {"ARC",
       "Lzh",
       ".ARC",
       ".LZH",
       {"PKUNPAK C:\\ARC\\BACKUP C:\\ARC\\TEMP#\\",
        "LHARC m C:\\ARC\\BACKUP.LZH C:\\ARC\\TEMP#\\*.*"}},
      {"LZH",
       "ZIP",
       ".LZH",
       ".ZIP",
       {"LHARC e  C:\\ARC\\BACKUP C:\\ARC\\TEMP#\\",
        "PKZIP -m C:\\ARC\\BACKUP.ZIP C:\\ARC\\TEMP#\\*.*"}},
      {"LZH",
       "ARC",
       ".LZH",
       ".ARC",
       {"LHARC e  C:\\ARC\\BACKUP C:\\ARC\\TEMP#\\",
        "PKPAK -ma C:\\ARC\\BACKUP.ARC C:\\ARC\\TEMP#\\*.*"}},
  };
  for (const DirectionCase& c : cases) {
    Fixture f(c.method, c.old_ext, c.new_ext, {"ONE.DOC", "TWO.DOC"});
    f.convert(c.target, "y");
    EXPECT_EQ(f.shell.runStep(convertToAnotherFormat), StepEnd::kMainMenu) << c.method;
    EXPECT_EQ(f.shell.runner.lines, c.lines) << c.method;
    EXPECT_FALSE(f.shell.dos.exists("C:\\ARC\\TEMP#")) << c.method;
    EXPECT_FALSE(f.shell.dos.exists(std::string("C:\\ARC\\BACKUP") + c.old_ext)) << c.method;
    EXPECT_TRUE(f.shell.dos.exists(std::string("C:\\ARC\\BACKUP") + c.new_ext)) << c.method;
    EXPECT_EQ(f.shell.keyboard.keysLeft(), 0u) << c.method;
    // The work folder is announced and made after a pause of two seconds.
    ASSERT_EQ(f.shell.keyboard.timedWaits().size(), 1u);
    EXPECT_EQ(f.shell.keyboard.timedWaits()[0], std::chrono::seconds(2));
  }
}

TEST(Convert, AnyKeyButYKeepsTheOldArchive) {
  Fixture f("ZIP", ".ZIP", ".LZH", {"ONE.DOC"});
  f.convert("lzh", "n");
  f.shell.runStep(convertToAnotherFormat);
  EXPECT_TRUE(f.shell.dos.exists("C:\\ARC\\BACKUP.ZIP"));
  EXPECT_TRUE(f.shell.dos.exists("C:\\ARC\\BACKUP.LZH"));
}

TEST(Convert, QuitBeforeAnythingIsMade) {
  Fixture f("ZIP", ".ZIP", ".ARC", {"ONE.DOC"});
  f.shell.keyboard.answer("c:\\arc").press("x").answer("backup").answer("arc").press("q");
  EXPECT_EQ(f.shell.runStep(convertToAnotherFormat), StepEnd::kMainMenu);
  EXPECT_TRUE(f.shell.runner.lines.empty());
  EXPECT_FALSE(f.shell.dos.exists("C:\\ARC\\TEMP#"));
}

TEST(Convert, AnEmptyFirstAnswerIsTheCurrentFolder) {
  Fixture f("LZH", ".LZH", ".ZIP", {"ONE.DOC"});
  ASSERT_EQ(f.shell.dos.changeDirectory("C:\\ARC"), 0);
  f.shell.keyboard.answer("").press("x").answer("backup").answer("zip").press("x");
  f.shell.keyboard.timeout().press("x");
  f.shell.runStep(convertToAnotherFormat);
  EXPECT_EQ(f.shell.runner.lines.at(0), "LHARC e  C:\\ARC\\BACKUP C:\\ARC\\TEMP#\\");
}

TEST(Convert, GoldenConfirmationAndClosingScreens) {
  Fixture f("ZIP", ".ZIP", ".ARC", {"ONE.DOC"});
  f.convert("arc", "n");
  f.shell.runStep(convertToAnotherFormat);
  EXPECT_TRUE(
      matchesGolden(f.shell.keyboard.screenAtWait(19),
                    "archive_convert_confirm"));  // after 19 keys: the answers and the listing key
  const Screen& closing = f.shell.keyboard.screenAtWait(f.shell.keyboard.waits() - 1);
  EXPECT_TRUE(matchesGolden(closing, "archive_convert_closing"));
}

// Refusals that come before anything is made or run: one clear line each.
TEST(Convert, RefusedBeforeAnythingIsMade) {
  struct RefusalCase {
    const char* method;
    const char* target;
    const char* message;
    const char* existing = nullptr;  // a file already in C:\ARC
  };
  const RefusalCase cases[] = {
      {"ZIP", "rar", "Please answer ZIP, ARC or LZH: nothing was converted."},
      {"ZIP", "", "Please answer ZIP, ARC or LZH: nothing was converted."},
      {"ZIP", "zip", "BACKUP.ZIP is in that format already: nothing was converted."},
      {"LZH", "LZH", "BACKUP.LZH is in that format already: nothing was converted."},
      {"ARC", "arc", "BACKUP.ARC is in that format already: nothing was converted."},
      // Packing into an archive already there would replace its files of the same names.
      {"ZIP", "lzh", "BACKUP.LZH is there already and was kept: nothing was converted.",
       "C:\\ARC\\BACKUP.LZH"},
      {"LZH", "arc", "BACKUP.ARC is there already and was kept: nothing was converted.",
       "C:\\ARC\\backup.arc"},
  };
  for (const RefusalCase& c : cases) {
    Fixture f(c.method, ".ZIP", ".ARC", {"ONE.DOC"});
    if (c.existing != nullptr) f.shell.dos.addFile(c.existing, "earlier");
    f.shell.keyboard.answer("c:\\arc").press("x").answer("backup").answer(c.target).press("x");
    EXPECT_EQ(f.shell.runStep(convertToAnotherFormat), StepEnd::kMainMenu) << c.target;
    EXPECT_TRUE(f.shell.runner.lines.empty()) << c.target;
    EXPECT_FALSE(f.shell.dos.exists("C:\\ARC\\TEMP#")) << c.target;
    const Screen& s = f.shell.keyboard.screenAtWait(f.shell.keyboard.waits() - 1);
    std::string message = c.message;
    EXPECT_EQ(textAt(s, 12, 1, message.size()), message) << c.target;
    EXPECT_EQ(f.shell.keyboard.keysLeft(), 0u) << c.target;
    if (c.existing != nullptr) {
      EXPECT_EQ(f.shell.dos.contents(c.existing), "earlier");
    }
  }
}

// Lines too long for the interpreter are refused before TEMP# is made (not halfway through).
TEST(Convert, ALineTooLongIsRefusedBeforeAnythingIsMade) {
  std::string deep = "C:\\" + std::string(50, 'D');
  Fixture f("ZIP", ".ZIP", ".LZH", {"ONE.DOC"});
  f.shell.dos.addFile(deep + "\\BACKUP.ZIP", "old");
  f.shell.keyboard.answer(deep).press("x").answer("backup").answer("lzh").press("x");
  EXPECT_EQ(f.shell.runStep(convertToAnotherFormat), StepEnd::kTrapped);
  EXPECT_EQ(f.shell.trapped_error, 13);
  EXPECT_TRUE(f.shell.runner.lines.empty());
  EXPECT_FALSE(f.shell.dos.exists(deep + "\\TEMP#"));
}

TEST(Convert, ALeftoverWorkFolderIsNamedAndKept) {
  Fixture f("ZIP", ".ZIP", ".LZH", {"ONE.DOC"});
  f.shell.dos.addFile("C:\\ARC\\TEMP#\\EARLIER.DOC", "only copy");
  f.convert("lzh", "x");
  EXPECT_EQ(f.shell.runStep(convertToAnotherFormat), StepEnd::kMainMenu);
  EXPECT_TRUE(f.shell.runner.lines.empty());
  EXPECT_EQ(f.shell.dos.contents("C:\\ARC\\TEMP#\\EARLIER.DOC"), "only copy");
  const Screen& s = f.shell.keyboard.screenAtWait(f.shell.keyboard.waits() - 1);
  std::string message =
      "C:\\ARC\\TEMP# is left from an earlier conversion and was kept: nothing was done.";
  EXPECT_EQ(textAt(s, 12, 1, message.size()), message);
}

// A conversion that did not carry every file over keeps the old archive, whatever is pressed, and
// says why under the programs' output.
TEST(Convert, AnIncompleteConversionKeepsTheOldArchive) {
  struct IncompleteCase {
    const char* what;
    int extract_status;
    int pack_status;
    Names old_names;
    Names extracted;  // empty: every last name once
    bool pack_moves;
    bool members;
    const char* message;
    bool work_kept;
  };
  const IncompleteCase cases[] = {
      {"extract failed",
       1,
       0,
       {"ONE.DOC", "SECRET.DOC"},
       {"ONE.DOC"},
       true,
       true,
       "The conversion is incomplete: PKUNZIP reported an error",
       true},
      {"extract failed, nothing out",
       3,
       0,
       {"ONE.DOC"},
       {"-"},
       true,
       true,
       "The conversion is incomplete: PKUNZIP reported an error",
       false},
      {"pack failed",
       0,
       4,
       {"ONE.DOC"},
       {},
       true,
       true,
       "The conversion is incomplete: LHARC reported an error",
       false},
      {"files left behind",
       0,
       0,
       {"ONE.DOC", "TWO.DOC"},
       {},
       false,
       true,
       "The conversion is incomplete: left in TEMP#: ONE.DOC, TWO.DOC",
       true},
      {"flattened twins",
       0,
       0,
       {"A\\README", "B\\README", "ONE.DOC"},
       {"README", "ONE.DOC"},
       true,
       true,
       "The conversion is incomplete: BACKUP.LZH lacks README",
       false},
      {"cannot check",
       0,
       0,
       {"ONE.DOC"},
       {},
       true,
       false,
       "The conversion is incomplete: the archives could not be read back to check it",
       false},
  };
  for (const IncompleteCase& c : cases) {
    Fixture f("ZIP", ".ZIP", ".LZH", c.old_names);
    if (!c.extracted.empty()) f.programs.extracted = c.extracted;
    if (c.extracted == Names{"-"}) f.programs.extracted.clear();
    f.programs.extract_status = c.extract_status;
    f.programs.pack_status = c.pack_status;
    f.programs.pack_moves = c.pack_moves;
    f.programs.pack_stores = c.pack_moves;  // what is left behind here is not safe in the new one
    if (!c.members) f.shell.ctx.archives = nullptr;
    f.shell.keyboard.answer("c:\\arc").press("x").answer("backup").answer("lzh").press("x");
    f.shell.keyboard.timeout().press("y");
    EXPECT_EQ(f.shell.runStep(convertToAnotherFormat), StepEnd::kMainMenu) << c.what;
    EXPECT_TRUE(f.shell.dos.exists("C:\\ARC\\BACKUP.ZIP")) << c.what;
    EXPECT_EQ(f.shell.dos.exists("C:\\ARC\\TEMP#"), c.work_kept) << c.what;
    EXPECT_EQ(f.shell.runner.lines.size(), c.extract_status != 0 ? 1u : 2u) << c.what;
    const Screen& s = f.shell.keyboard.screenAtWait(f.shell.keyboard.waits() - 1);
    bool found = false;
    for (int row = 1; row <= Screen::kRows; ++row) {
      if (s.rowText(row).find(c.message) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << c.what << "\n" << testing::screenPicture(s);
    // On the two rows above the key-wait text, the programs' output above them left alone.
    EXPECT_EQ(textAt(s, 21, 1, std::string(c.message).size()), c.message) << c.what;
    EXPECT_EQ(textAt(s, 22, 1, 18), "BACKUP.ZIP is kept") << c.what;
    std::string program = c.extract_status != 0 ? "PKUNZIP" : "LHARC";
    EXPECT_EQ(textAt(s, 1, 1, program.size() + 11), program + " wrote this") << c.what;
    EXPECT_EQ(textAt(s, 23, 29, 25), "Press any key to continue") << c.what;
  }
}

// A read-only file converts like any other: the packer leaves it in TEMP# (and says so with its
// exit status), the new archive verifiably holds it, so it is removed with TEMP#, and the old
// archive may go. A copy that does not match is kept in TEMP#, and named.
TEST(Convert, AReadOnlyFileConvertsLikeAnyOther) {
  struct ReadOnlyCase {
    const char* target;
    const char* new_ext;
    bool stored_whole;
  };
  const ReadOnlyCase cases[] = {
      {"lzh", ".LZH", true},
      {"zip", ".ZIP", true},
      {"lzh", ".LZH", false},
  };
  for (const ReadOnlyCase& c : cases) {
    Fixture f("ARC", ".ARC", c.new_ext, {"ONE.DOC", "TWO.DOC"});
    f.programs.read_only = {"TWO.DOC"};
    f.programs.pack_stores = c.stored_whole;
    f.convert(c.target, "y");
    EXPECT_EQ(f.shell.runStep(convertToAnotherFormat), StepEnd::kMainMenu) << c.target;
    const Screen& s = f.shell.keyboard.screenAtWait(f.shell.keyboard.waits() - 1);
    if (c.stored_whole) {
      EXPECT_FALSE(f.shell.dos.exists("C:\\ARC\\TEMP#")) << c.target;
      EXPECT_FALSE(f.shell.dos.exists("C:\\ARC\\BACKUP.ARC")) << c.target;  // "y" deleted it
      EXPECT_EQ(textAt(s, 14, 12, 26), "Shall we delete BACKUP.ARC") << c.target;
    } else {
      EXPECT_TRUE(f.shell.dos.exists("C:\\ARC\\TEMP#\\TWO.DOC")) << c.target;
      EXPECT_EQ(f.shell.dos.contents("C:\\ARC\\TEMP#\\TWO.DOC"), "TWO.DOC holds this");
      int attributes = 0;
      ASSERT_EQ(f.shell.dos.getAttributes("C:\\ARC\\TEMP#\\TWO.DOC", attributes), 0);
      EXPECT_EQ(attributes & 1, 1) << "still read-only";
      EXPECT_TRUE(f.shell.dos.exists("C:\\ARC\\BACKUP.ARC")) << c.target;
      const std::string message = "The conversion is incomplete: left in TEMP#: TWO.DOC";
      EXPECT_EQ(textAt(s, 21, 1, message.size()), message) << c.target;
      EXPECT_EQ(textAt(s, 22, 1, 57), "BACKUP.ARC is kept, and so is C:\\ARC\\TEMP# with what it h")
          << c.target;
    }
  }
}

// A mistyped name: the extractor says it found nothing, and the last line does not claim an
// archive was kept.
TEST(Convert, AMissingOldArchiveIsNamedAsMissing) {
  Fixture f("ZIP", ".ZIP", ".LZH", {"ONE.DOC"});
  f.shell.dos.deleteFile("C:\\ARC\\BACKUP.ZIP");
  f.programs.extracted.clear();
  f.programs.extract_status = 9;
  f.convert("lzh", "y");
  EXPECT_EQ(f.shell.runStep(convertToAnotherFormat), StepEnd::kMainMenu);
  EXPECT_FALSE(f.shell.dos.exists("C:\\ARC\\TEMP#"));
  const Screen& s = f.shell.keyboard.screenAtWait(f.shell.keyboard.waits() - 1);
  EXPECT_EQ(textAt(s, 21, 1, 55), "The conversion is incomplete: PKUNZIP reported an error");
  EXPECT_EQ(textAt(s, 22, 1, 34), "There is no BACKUP.ZIP in C:\\ARC\\.");
}

TEST(Convert, NamesArcCannotHoldAreReportedAsRenamed) {
  Fixture f("LZH", ".LZH", ".ARC", {"LONGNAME.TEXT", "ONE.DOC"});
  f.shell.runner.on_run = [&f, inner = f.shell.runner.on_run](const std::string& line) {
    inner(line);
    if (line.find("TEMP#\\*.*") != std::string::npos) {
      f.members.archives["C:\\ARC\\BACKUP.ARC"] = {"LONGNA~1.TEX", "ONE.DOC"};
    }
  };
  f.convert("arc", "y");
  f.shell.runStep(convertToAnotherFormat);
  const Screen& closing = f.shell.keyboard.screenAtWait(f.shell.keyboard.waits() - 1);
  EXPECT_EQ(textAt(closing, 16, 12, 49), "Renamed to fit ARC: LONGNAME.TEXT as LONGNA~1.TEX");
  EXPECT_FALSE(f.shell.dos.exists("C:\\ARC\\BACKUP.LZH"));
}

}  // namespace
}  // namespace tf

#include "utilities/common/extract_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/temp_folder.h"

namespace util {
namespace {

namespace fs = std::filesystem;

class ExtractWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tf::support::makeTempFolder("tf-writer");
    target_ = root_ + "/target";
    fs::create_directory(target_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void put(const std::string& relative, const std::string& data) {
    fs::create_directories(fs::path(target_ + "/" + relative).parent_path());
    std::ofstream(target_ + "/" + relative, std::ios::binary) << data;
  }
  std::string read(const std::string& relative) {
    std::ifstream in(target_ + "/" + relative, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    return data.str();
  }
  std::vector<std::string> tree() {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(target_))
      names.push_back(fs::relative(e.path(), target_).string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Writes `data` as `relative`; the result of open(), and `asked` the names the question named.
  OpenResult extract(const std::string& relative, const std::string& data, ReplaceAnswer answer,
                     std::vector<std::string>* asked = nullptr) {
    WriterOptions options;
    options.ask_replace = [&](const std::string& name) {
      if (asked) asked->push_back(name);
      ReplaceChoice choice;
      choice.answer = answer;
      return choice;
    };
    ExtractWriter writer(target_, options);
    EntryFile file;
    std::string error;
    const OpenResult result = writer.open(relative, file, error);
    if (result == OpenResult::kReady) {
      EXPECT_TRUE(file.write(data.data(), data.size()));
      EXPECT_TRUE(file.commit(0644, 0));
    }
    return result;
  }

  std::string root_, target_;
};

TEST_F(ExtractWriterTest, MakesFoldersAndFilesThroughATemporary) {
  EXPECT_EQ(extract("A/B/C.TXT", "hi", ReplaceAnswer::kNo), OpenResult::kReady);
  EXPECT_EQ(read("A/B/C.TXT"), "hi");
  EXPECT_EQ(tree(), (std::vector<std::string>{"A", "A/B", "A/B/C.TXT"}));
  struct stat st {};
  ASSERT_EQ(stat((target_ + "/A/B/C.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A file of the user's named like the temporary, or like the name the old file is moved aside
// to while the new one takes its place, is passed over, never opened or replaced: the defect
// that lost PKUNPAK users' NOTES.TXT.$$$. Nothing of the replacing is left behind.
TEST_F(ExtractWriterTest, ReplacingKeepsAUsersFileOfTheTemporarysName) {
  put("NOTES.TXT", "old");
  put("NOTES.TXT.$$$", "the user's");
  put("NOTES.TXT.$01", "the user's too");
  put("NOTES.TXT.~00", "the user's as well");
  EXPECT_EQ(extract("NOTES.TXT", "new", ReplaceAnswer::kYes), OpenResult::kReady);
  EXPECT_EQ(read("NOTES.TXT"), "new");
  EXPECT_EQ(read("NOTES.TXT.$$$"), "the user's");
  EXPECT_EQ(read("NOTES.TXT.$01"), "the user's too");
  EXPECT_EQ(read("NOTES.TXT.~00"), "the user's as well");
  EXPECT_EQ(tree(), (std::vector<std::string>{"NOTES.TXT", "NOTES.TXT.$$$", "NOTES.TXT.$01",
                                              "NOTES.TXT.~00"}));
}

// Names are DOS names: another case of an existing file or folder is that file or folder.
TEST_F(ExtractWriterTest, NamesDifferingInCaseAreOneFile) {
  put("SUB/CASE.TXT", "first");
  std::vector<std::string> asked;
  EXPECT_EQ(extract("sub/Case.txt", "second", ReplaceAnswer::kNo, &asked), OpenResult::kSkipped);
  EXPECT_EQ(asked, (std::vector<std::string>{"SUB/CASE.TXT"}));
  EXPECT_EQ(extract("Sub/case.TXT", "third", ReplaceAnswer::kYes), OpenResult::kReady);
  EXPECT_EQ(read("SUB/CASE.TXT"), "third");
  EXPECT_EQ(tree(), (std::vector<std::string>{"SUB", "SUB/CASE.TXT"}));
}

TEST_F(ExtractWriterTest, RefusesLinksReadOnlyFilesAndEscapes) {
  fs::create_directory(root_ + "/outside");
  fs::create_directory_symlink(root_ + "/outside", target_ + "/LINKDIR");
  fs::create_symlink(root_ + "/outside/victim", target_ + "/LINKFILE");
  put("LOCKED.TXT", "kept");
  chmod((target_ + "/LOCKED.TXT").c_str(), 0444);
  struct Case {
    const char* relative;
    OpenResult result;
  };
  for (const Case& c :
       {Case{"LINKDIR/X.TXT", OpenResult::kRefused}, Case{"linkdir/X.TXT", OpenResult::kRefused},
        Case{"LINKFILE", OpenResult::kRefused}, Case{"../X.TXT", OpenResult::kRefused},
        Case{"LOCKED.TXT", OpenResult::kFailed}, Case{"LINKDIR", OpenResult::kRefused}}) {
    EXPECT_EQ(extract(c.relative, "x", ReplaceAnswer::kYes), c.result) << c.relative;
  }
  EXPECT_TRUE(fs::is_empty(root_ + "/outside"));
  EXPECT_FALSE(fs::exists(root_ + "/X.TXT"));
  EXPECT_EQ(read("LOCKED.TXT"), "kept");
  ExtractWriter writer(target_, {});
  std::string error;
  EXPECT_FALSE(writer.makeFolder("LINKDIR/SUB", error));
  EXPECT_TRUE(writer.makeFolder("NEW/SUB", error)) << error;
  EXPECT_TRUE(fs::is_directory(target_ + "/NEW/SUB"));
}

// A damaged entry (discarded) or a failed check before replacing leaves the old file whole.
TEST_F(ExtractWriterTest, DiscardedOrUncheckedEntriesLeaveTheOldFile) {
  put("F.TXT", "old");
  WriterOptions options;
  options.replace_all = true;
  ExtractWriter writer(target_, options);
  {
    EntryFile file;
    std::string error;
    ASSERT_EQ(writer.open("F.TXT", file, error), OpenResult::kReady) << error;
    ASSERT_TRUE(file.write("half", 4));
    file.discard();
  }
  {
    EntryFile file;
    std::string error;
    ASSERT_EQ(writer.open("F.TXT", file, error), OpenResult::kReady) << error;
    ASSERT_TRUE(file.write("dropped", 7));
  }  // never committed
  EntryFile file;
  std::string error;
  EXPECT_EQ(writer.open("F.TXT", file, error, [] { return std::string("CRC error"); }),
            OpenResult::kCheckFailed);
  EXPECT_EQ(error, "CRC error");
  EXPECT_EQ(read("F.TXT"), "old");
  EXPECT_EQ(tree(), (std::vector<std::string>{"F.TXT"}));
}

// Ctrl-C, or the end of the session, half-way through a file: the temporary goes and the old
// file stays. A child process holds a file half-written until the signal comes.
TEST_F(ExtractWriterTest, InterruptRemovesTheFileInTheMaking) {
  put("OLD.TXT", "mine");
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    for (const char* name : {"OLD.TXT", "NEW.TXT"}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(signal_number));
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(ready[0]);
        WriterOptions options;
        options.replace_all = true;
        ExtractWriter writer(target_, options);
        EntryFile file;
        std::string error;
        if (writer.open(name, file, error) != OpenResult::kReady || !file.write("half", 4))
          _exit(3);
        if (write(ready[1], "w", 1) != 1) _exit(4);
        pause();  // the signal ends the process here
        _exit(5);
      }
      close(ready[1]);
      char byte = 0;
      ASSERT_EQ(::read(ready[0], &byte, 1), 1);  // the file is half-written now
      close(ready[0]);
      kill(child, signal_number);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), signal_number);
      EXPECT_EQ(tree(), (std::vector<std::string>{"OLD.TXT"}));
      EXPECT_EQ(read("OLD.TXT"), "mine");
    }
  }
}

}  // namespace
}  // namespace util

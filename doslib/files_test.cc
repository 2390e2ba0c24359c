// File services on the fixture tree: errors, attributes, renaming, deleting, creating.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>

#include "doslib/host_fs.h"
#include "doslib/test_fixture.h"

namespace dos {
namespace {

using testing::FixtureTest;
using testing::storedAttributeText;
using testing::writeFile;

class FilesTest : public FixtureTest {};

TEST(DosErrorTest, FromErrnoAndTexts) {
  struct Case {
    int err;
    bool folder_missing;
    int dos_error;
  } cases[] = {
      {ENOENT, false, 2}, {ENOENT, true, 3},   {ENOTDIR, false, 3},   {EACCES, false, 5},
      {EPERM, false, 5},  {EEXIST, false, 5},  {ENOTEMPTY, false, 5}, {EXDEV, false, 17},
      {EROFS, false, 19}, {ENOSPC, false, 39}, {EMFILE, false, 4},    {EIO, false, 31},
      {0, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorFromErrno(c.err, c.folder_missing), c.dos_error) << c.err;
  }
  EXPECT_EQ(errorText(2), "File not found");
  EXPECT_EQ(errorText(3), "Path not found");
  EXPECT_EQ(errorText(5), "Access denied");
  EXPECT_EQ(errorText(15), "Invalid drive");
  EXPECT_EQ(errorText(16), "Attempt to remove current directory");
  EXPECT_EQ(errorText(18), "No more files");
  EXPECT_EQ(errorText(1234), "Unknown error");
}

TEST_F(FilesTest, Attributes) {
  System system(drives());
  struct Case {
    std::string typed;
    int attributes;
    bool needs_xattrs;
  } cases[] = {
      {"readme", kArchive, false},
      {"WORK", kDirectory, false},
      {"readonly.TXT", kReadOnly | kArchive, false},
      {".HIDDEN", kHidden | kArchive, false},
      {"secret.txt", kHidden | kArchive, true},
      {"system.sys", kSystem, true},
      {outside_dos_, kArchive, false},
      {kOutsideTyped, kArchive, false},
      {"\\", kDirectory, false},
  };
  for (const auto& c : cases) {
    if (c.needs_xattrs && !xattrs_) continue;
    int attributes = -1;
    ASSERT_EQ(system.getAttributes(c.typed, attributes), 0) << c.typed;
    EXPECT_EQ(attributes, c.attributes) << c.typed;
  }
  int attributes;
  EXPECT_EQ(system.getAttributes("nothere", attributes), kFileNotFound);
  EXPECT_EQ(system.getAttributes("nothere\\x", attributes), kPathNotFound);
  EXPECT_EQ(system.getAttributes("Q:x", attributes), kInvalidDrive);
}

TEST_F(FilesTest, SettingAttributes) {
  System system(drives());
  struct stat st;
  // Read-only is the owner's write permission, both ways.
  ASSERT_EQ(system.setAttributes("readme", kReadOnly | kArchive), 0);
  ASSERT_EQ(stat(host("README").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
  EXPECT_EQ(storedAttributeText(host("README")), "");  // nothing to keep beside the mode
  ASSERT_EQ(system.setAttributes("readonly.txt", kArchive), 0);
  ASSERT_EQ(stat(host("ReadOnly.txt").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);

  // Refused: the directory bit on a file, the volume label bit, unknown bits.
  EXPECT_EQ(system.setAttributes("readme", kDirectory), kAccessDenied);
  EXPECT_EQ(system.setAttributes("readme", kVolumeLabel), kAccessDenied);
  EXPECT_EQ(system.setAttributes("readme", 0x40), kAccessDenied);
  EXPECT_EQ(system.setAttributes("nothere", 0), kFileNotFound);
  // The drive's own folder, however it is written, keeps its mode.
  struct stat root_before, root_after;
  ASSERT_EQ(stat(root_.c_str(), &root_before), 0);
  for (const char* root_name : {"\\", "C:\\", "\\\\", "C:\\\\", "D:\\"})
    EXPECT_EQ(system.setAttributes(root_name, kReadOnly), kAccessDenied) << root_name;
  ASSERT_EQ(stat(root_.c_str(), &root_after), 0);
  EXPECT_EQ(root_after.st_mode, root_before.st_mode);
  // A folder may be given its directory bit back with the others.
  if (!xattrs_) GTEST_SKIP() << "no user extended attributes on this file system";
  ASSERT_EQ(system.setAttributes("work", kDirectory | kHidden), 0);
  EXPECT_EQ(storedAttributeText(host("Work")), "0x12");

  ASSERT_EQ(system.setAttributes("readme", kHidden | kSystem | kArchive), 0);
  EXPECT_EQ(storedAttributeText(host("README")), "0x26");
  int attributes = 0;
  ASSERT_EQ(system.getAttributes("readme", attributes), 0);
  EXPECT_EQ(attributes, kHidden | kSystem | kArchive);
  // Clearing archive must be kept too, or the file would read as 32 again.
  ASSERT_EQ(system.setAttributes("readme", 0), 0);
  ASSERT_EQ(system.getAttributes("readme", attributes), 0);
  EXPECT_EQ(attributes, 0);
}

// An owner without privileges cannot write the extended attribute of a read-only file: the
// bits must be written while the file is writable, before read-only is set or after it is
// cleared. Run as that owner in a child process; each case starts from a fresh file.
TEST_F(FilesTest, AttributesChangedByAnOrdinaryOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become an ordinary user";
  if (!xattrs_) GTEST_SKIP() << "no user extended attributes on this file system";
  constexpr uid_t kUser = 65534;
  struct Case {
    mode_t mode_before;
    int attributes;
    bool writable_after;
    const char* stored_after;
  } cases[] = {
      {0444, kHidden, true, "0x02"},               // read-only to hidden
      {0444, 0, true, "0x00"},                     // read-only to normal
      {0644, kReadOnly | kHidden, false, "0x03"},  // writable to read-only and hidden
  };
  chmod(root_.c_str(), 0755);
  System system(drives());
  for (const Case& c : cases) {
    const std::string path = host("Owned.TXT");
    unlink(path.c_str());
    writeFile(path);
    ASSERT_EQ(chown(path.c_str(), kUser, kUser), 0);
    ASSERT_EQ(chmod(path.c_str(), c.mode_before), 0);
    const pid_t child = fork();
    if (child == 0) {
      if (setresgid(kUser, kUser, kUser) != 0 || setresuid(kUser, kUser, kUser) != 0) _exit(99);
      _exit(system.setAttributes("owned.txt", c.attributes));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.attributes;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ((st.st_mode & S_IWUSR) != 0, c.writable_after) << c.attributes;
    EXPECT_EQ(storedAttributeText(path), c.stored_after) << c.attributes;
  }
}

TEST_F(FilesTest, AttributesWhereTheHostCannotKeepThem) {
  // The host keeps no user extended attributes on a named pipe: hidden, system and archive
  // cannot be set there, and the refusal changes nothing else either.
  ASSERT_EQ(mkfifo(host("Pipe").c_str(), 0644), 0);
  System system(drives());
  EXPECT_EQ(system.setAttributes("pipe", kReadOnly | kHidden), kAccessDenied);
  struct stat st;
  ASSERT_EQ(stat(host("Pipe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  int attributes = -1;
  ASSERT_EQ(system.getAttributes("pipe", attributes), 0);
  EXPECT_EQ(attributes, 0);
  // Opening it must not wait for a writer or a reader that never comes.
  int fd = -1;
  ASSERT_EQ(system.openRead("pipe", fd), 0);
  close(fd);
  EXPECT_EQ(system.create("pipe", fd), kNotReady);
  // Read-only alone needs no extended attribute and still works.
  ASSERT_EQ(system.setAttributes("pipe", kReadOnly), 0);
  ASSERT_EQ(system.getAttributes("pipe", attributes), 0);
  EXPECT_EQ(attributes, kReadOnly);
}

TEST_F(FilesTest, FoldersMadeAndRemoved) {
  System system(drives());
  ASSERT_EQ(system.makeDirectory("work\\NewDir"), 0);
  EXPECT_TRUE(exists(host("Work/NEWDIR")));  // upper case, as DOS makes names
  EXPECT_FALSE(exists(host("Work/NewDir")));
  EXPECT_EQ(system.makeDirectory("WORK\\newdir"), kAccessDenied);
  EXPECT_EQ(system.makeDirectory("readme"), kAccessDenied);
  EXPECT_EQ(system.makeDirectory("nothere\\x"), kPathNotFound);
  EXPECT_EQ(system.makeDirectory("Q:\\x"), kInvalidDrive);
  // Names DOS cannot hold are refused, and nothing is made on the host.
  for (const char* name : {"\\a*b", "\\a?", "\\x:y", "work\\a|b", "work\\tab\tname"}) {
    EXPECT_EQ(system.makeDirectory(name), kPathNotFound) << name;
  }
  EXPECT_EQ(system.makeDirectory("\\nul"), kAccessDenied);
  EXPECT_EQ(system.makeDirectory("work\\CON.TXT"), kAccessDenied);
  EXPECT_EQ(system.rename("readme", "READ*.ME"), kPathNotFound);
  int fd = -1;
  EXPECT_EQ(system.create("work\\what?.txt", fd), kPathNotFound);
  int attributes = 0;
  EXPECT_EQ(system.getAttributes("readme", attributes), 0);  // still under its old name

  EXPECT_EQ(system.removeDirectory("work\\sub"), kAccessDenied);  // still holds Deep
  EXPECT_EQ(system.removeDirectory("nothere"), kPathNotFound);
  EXPECT_EQ(system.removeDirectory("readme"), kPathNotFound);
  EXPECT_EQ(system.removeDirectory("\\"), kCurrentDirectory);
  ASSERT_EQ(system.removeDirectory("WORK\\NEWDIR"), 0);
  EXPECT_FALSE(exists(host("Work/NEWDIR")));
  EXPECT_TRUE(exists(host("Work/Sub/Deep")));
}

TEST_F(FilesTest, CurrentDirectoryOfAnyDriveIsNotRemoved) {
  DriveMap map = drives();
  map.map('E', root_ + "/Work");  // the same folders reached through a second drive
  System system(map);
  ASSERT_EQ(system.changeDirectory("E:\\SUB\\DEEP"), 0);
  ASSERT_TRUE(std::filesystem::remove(host("Work/Sub/Deep/file.dat")));
  EXPECT_EQ(system.removeDirectory("C:\\WORK\\SUB\\DEEP"), kCurrentDirectory);
  ASSERT_EQ(system.changeDirectory("work\\sub\\deep"), 0);
  ASSERT_EQ(system.changeDirectory("E:\\"), 0);
  EXPECT_EQ(system.removeDirectory("."), kCurrentDirectory);
  EXPECT_EQ(system.removeDirectory("..\\DEEP"), kCurrentDirectory);
  EXPECT_EQ(system.removeDirectory("E:\\"), kCurrentDirectory);
  ASSERT_EQ(system.changeDirectory("\\"), 0);
  EXPECT_EQ(system.removeDirectory("E:\\SUB"), kAccessDenied);  // not empty
  EXPECT_EQ(system.removeDirectory("C:\\WORK\\SUB\\DEEP"), 0);
  // A drive's own folder, even when it is not current there, is never removed through it.
  ASSERT_EQ(system.changeDirectory("E:\\SUB"), 0);
  std::filesystem::remove_all(host("Work/Notes.TXT"));
  std::filesystem::remove_all(host("Work/Sub"));
  ASSERT_EQ(system.changeDirectory("C:\\"), 0);
  EXPECT_EQ(system.removeDirectory("C:\\WORK"), kAccessDenied);
  EXPECT_TRUE(exists(host("Work")));
}

TEST_F(FilesTest, DeleteActsOnExactlyTheNameResolved) {
  System system(drives());
  ASSERT_EQ(system.deleteFile("dup\\notes.TXT"), 0);  // resolves to NOTES.TXT, byte order first
  EXPECT_FALSE(exists(host("Dup/NOTES.TXT")));
  EXPECT_TRUE(exists(host("Dup/Notes.txt")));
  EXPECT_EQ(system.deleteFile("dup\\nothere"), kFileNotFound);
  EXPECT_EQ(system.deleteFile("nothere\\x"), kPathNotFound);
  EXPECT_EQ(system.deleteFile("work"), kAccessDenied);
  // DOS refuses a read-only file; the host (and root above all) would not.
  EXPECT_EQ(system.deleteFile("readonly.txt"), kAccessDenied);
  EXPECT_TRUE(exists(host("ReadOnly.txt")));
  EXPECT_EQ(system.deleteFile(escape_dos_), 0);
  EXPECT_FALSE(exists(host(kEscapeName)));
  // A character CP437 lacks is no wildcard: "CAF\x90\xFE.TXT" names café€.txt alone.
  writeFile(host("cafe1.txt"));
  ASSERT_EQ(system.deleteFile("CAF\x90\xFE.TXT"), 0);
  EXPECT_FALSE(exists(host(kOutside)));
  EXPECT_TRUE(exists(host("cafe1.txt")));
}

TEST_F(FilesTest, DeleteRemovesALinkNotItsTarget) {
  System system(drives());
  ASSERT_EQ(symlink(host("README").c_str(), host("Link.txt").c_str()), 0);
  ASSERT_EQ(symlink(host("gone").c_str(), host("Dangling").c_str()), 0);
  ASSERT_EQ(system.deleteFile("link.txt"), 0);
  EXPECT_TRUE(exists(host("README")));
  ASSERT_EQ(system.deleteFile("dangling"), 0);
  EXPECT_FALSE(exists(host("Dangling")));
  // Links that lead nowhere in other ways: round a loop, and through a file.
  ASSERT_EQ(symlink("Loop", host("Loop").c_str()), 0);
  ASSERT_EQ(symlink("README/inside", host("Through").c_str()), 0);
  for (const char* name : {"loop", "through"}) {
    EXPECT_EQ(system.deleteFile(name), 0) << name;
  }
  EXPECT_FALSE(exists(host("Loop")));
  EXPECT_FALSE(exists(host("Through")));
  EXPECT_TRUE(exists(host("README")));
}

TEST_F(FilesTest, RenameNeverReplaces) {
  System system(drives());
  EXPECT_EQ(system.rename("readme", "work\\notes.txt"), kAccessDenied);
  EXPECT_EQ(system.rename("dup\\NOTES.TXT", "dup\\Notes.txt"),
            kAccessDenied);  // names differing in case
  std::ifstream kept(host("Work/Notes.TXT"));
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "notes");
  EXPECT_TRUE(exists(host("README")));

  EXPECT_EQ(system.rename("nothere", "x"), kFileNotFound);
  EXPECT_EQ(system.rename("nothere\\a", "x"), kPathNotFound);
  EXPECT_EQ(system.rename("readme", "nothere\\x"), kPathNotFound);
  EXPECT_EQ(system.rename("readme", "D:\\README"), kNotSameDevice);
  EXPECT_EQ(system.rename("Q:readme", "x"), kInvalidDrive);

  ASSERT_EQ(system.rename("readme", "work\\ReadMe.1st"), 0);  // moves within the drive
  EXPECT_TRUE(exists(host("Work/README.1ST")));               // named upper case, as by DOS
  EXPECT_FALSE(exists(host("README")));
  writeFile(host("Work/Mixed.txt"));
  ASSERT_EQ(system.rename("work\\mixed.txt", "WORK\\mixed.TXT"), 0);  // case only
  EXPECT_TRUE(exists(host("Work/MIXED.TXT")));
  EXPECT_FALSE(exists(host("Work/Mixed.txt")));
  ASSERT_EQ(system.rename("work\\mixed.txt", "WORK\\Mixed.txt"), 0);  // nothing to change
  EXPECT_TRUE(exists(host("Work/MIXED.TXT")));
  ASSERT_EQ(system.rename("work\\sub", "work\\Sub2"), 0);  // folders too
  EXPECT_TRUE(exists(host("Work/SUB2/Deep/file.dat")));
  EXPECT_EQ(system.rename("\\", "Elsewhere"), kAccessDenied);  // never a drive's own folder
  EXPECT_EQ(system.rename("work", "work\\sub2\\inside"), kAccessDenied);   // into itself
  EXPECT_EQ(system.rename("work\\sub2\\.", "work\\Sub3"), kAccessDenied);  // "." is no name
  EXPECT_EQ(system.rename("work\\sub2\\..", "Job"), kAccessDenied);        // nor ".."
  EXPECT_TRUE(exists(host("Work/SUB2/Deep/file.dat")));
  EXPECT_TRUE(exists(root_));
}

TEST_F(FilesTest, NoReplaceRenameInOneStepAndByTheFallback) {
  for (const bool in_one_step : {true, false}) {
    SCOPED_TRACE(in_one_step ? "renameat2" : "fallback");
    writeFile(host("a.txt"), "a");
    writeFile(host("b.txt"), "b");
    std::filesystem::create_directory(host("DirA"));
    EXPECT_EQ(host::renameNoReplace(host("a.txt"), host("b.txt"), in_one_step), EEXIST);
    EXPECT_EQ(host::renameNoReplace(host("DirA"), host("Work"), in_one_step), EEXIST);
    EXPECT_EQ(host::renameNoReplace(host("a.txt"), host("Work"), in_one_step), EEXIST);
    std::ifstream a(host("a.txt")), b(host("b.txt"));
    std::string text_a, text_b;
    a >> text_a;
    b >> text_b;
    EXPECT_EQ(text_a + text_b, "ab");  // both kept as they were
    EXPECT_TRUE(exists(host("Work/Notes.TXT")));

    EXPECT_EQ(host::renameNoReplace(host("a.txt"), host("c.txt"), in_one_step), 0);
    EXPECT_EQ(host::renameNoReplace(host("DirA"), host("DirC"), in_one_step), 0);
    EXPECT_FALSE(exists(host("a.txt")));
    EXPECT_TRUE(exists(host("c.txt")));
    EXPECT_TRUE(exists(host("DirC")));
    std::filesystem::remove(host("b.txt"));
    std::filesystem::remove(host("c.txt"));
    std::filesystem::remove(host("DirC"));
  }
}

TEST_F(FilesTest, CurrentDirectoriesFollowARenamedFolder) {
  DriveMap map = drives();
  map.map('E', root_);  // the same tree through a second drive
  System system(map);
  ASSERT_EQ(system.changeDirectory("work\\sub\\deep"), 0);
  ASSERT_EQ(system.changeDirectory("E:\\WORK\\SUB"), 0);
  ASSERT_EQ(system.rename("\\work", "\\Job"), 0);
  EXPECT_EQ(system.currentPath(), "C:\\JOB\\SUB\\DEEP");
  EXPECT_EQ(cwd(), host("JOB/Sub/Deep"));
  std::string directory;
  ASSERT_EQ(system.currentDirectory('E', directory), 0);
  EXPECT_EQ(directory, "JOB\\SUB");
  ResolvedPath resolved;
  ASSERT_EQ(system.resolve("file.dat", resolved), 0);
  EXPECT_TRUE(resolved.exists);
  // Another drive's own folder is not renamed away under it.
  map.map('F', host("JOB/Sub"));
  System with_f(map);
  EXPECT_EQ(with_f.rename("C:\\JOB\\SUB", "C:\\JOB\\SUB3"), kAccessDenied);
}

TEST_F(FilesTest, NulIsTheNullDevice) {
  System system(drives());
  int fd = -1;
  ASSERT_EQ(system.create("nul", fd), 0);
  EXPECT_EQ(write(fd, "gone", 4), 4);
  close(fd);
  ASSERT_EQ(system.openRead("WORK\\NUL", fd), 0);
  char byte;
  EXPECT_EQ(read(fd, &byte, 1), 0);
  close(fd);
  EXPECT_FALSE(exists(host("nul")));
  EXPECT_FALSE(exists(host("NUL")));
}

TEST_F(FilesTest, CreateAndOpen) {
  System system(drives());
  int fd = -1;
  ASSERT_EQ(system.create("work\\New.Txt", fd), 0);
  ASSERT_EQ(write(fd, "abc", 3), 3);
  close(fd);
  struct stat st;
  ASSERT_EQ(stat(host("Work/NEW.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u);
  EXPECT_EQ(st.st_size, 3);

  ASSERT_EQ(system.create("work\\Tool.EXE", fd), 0);  // a program: runnable on the host
  close(fd);
  ASSERT_EQ(stat(host("Work/TOOL.EXE").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);

  ASSERT_EQ(system.openAppend("WORK\\NEW.TXT", fd), 0);
  ASSERT_EQ(write(fd, "de", 2), 2);
  close(fd);
  ASSERT_EQ(system.openRead("work\\new.txt", fd), 0);
  char buffer[16] = {};
  EXPECT_EQ(read(fd, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "abcde");
  close(fd);

  // Root could write it anyway; DOS refuses a read-only file.
  EXPECT_EQ(system.create("readonly.txt", fd), kAccessDenied);
  EXPECT_EQ(system.create("work", fd), kAccessDenied);
  EXPECT_EQ(system.create("nothere\\x.txt", fd), kPathNotFound);
  EXPECT_EQ(system.openRead("nothere.txt", fd), kFileNotFound);
  EXPECT_EQ(system.openRead("work", fd), kAccessDenied);
  EXPECT_EQ(system.openRead("Q:x", fd), kInvalidDrive);

  writeFile(host("Plain.com"));
  chmod(host("Plain.com").c_str(), 0640);
  System::markProgram(host("Plain.com"));
  ASSERT_EQ(stat(host("Plain.com").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  System::markProgram(host("README"));
  ASSERT_EQ(stat(host("README").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u);
}

}  // namespace
}  // namespace dos

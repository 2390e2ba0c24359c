// The format layer against Info-ZIP's unzip and libarchive's bsdtar, and against hostile input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <numeric>

#include "test_support.h"
#include "utilities/zip/format/archive.h"
#include "utilities/zip/format/deflate_file.h"
#include "utilities/zip/format/extract.h"
#include "utilities/zip/format/records.h"
#include "utilities/zip/format/sfx_builder.h"
#include "utilities/zip/format/writer.h"
#include "utilities/zip/tool/listing.h"

using namespace zipkit::testing;
using namespace zipkit;

namespace {

struct Sample {
  std::string name;
  std::string data;
  uint16_t expected_method;
};

// Stored, deflated and empty entries, nested folders, mixed case, long and non-ASCII names, and
// files past the in-memory limit (streamed: one deflated, one stored after deflate lost).
std::vector<Sample> samples() {
  return {
      {"README.TXT", textData(20000, 1), kMethodDeflated},
      {"random.bin", randomData(5000, 2), kMethodStored},
      {"EMPTY.DAT", "", kMethodStored},
      {"Src/Lib/Deep/MiXeD.CaSe.c", textData(3000, 3), kMethodDeflated},
      {"Docs/A very long file name with spaces.document", textData(777, 4), kMethodDeflated},
      {"Docs/r\xc3\xa9sum\xc3\xa9.txt", "caf\xc3\xa9", kMethodStored},
      {"big/streamed.txt", textData(kInMemoryLimit + 12345, 5), kMethodDeflated},
      {"big/streamed.bin", randomData(kInMemoryLimit + 999, 6), kMethodStored},
  };
}

std::vector<PlannedEntry> planFrom(const TempDir& dir, const std::vector<Sample>& files) {
  std::vector<PlannedEntry> plan;
  for (const Sample& sample : files) {
    writeFile(dir / ("in/" + sample.name), sample.data);
    plan.push_back({sample.name, dir / ("in/" + sample.name), 0});
  }
  return plan;
}

WriteResult writeTo(const std::string& path, const std::vector<PlannedEntry>& plan,
                    zip_t* old = nullptr, int level = 6, int threads = 0) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  WriteOptions options;
  options.level = level;
  options.threads = threads;
  WriteResult result = writeArchive(fd, plan, old, options, nullptr);
  close(fd);
  return result;
}

std::string entryData(const Archive& archive, size_t position) {
  std::string data, error;
  util::StringSink sink(data);
  EXPECT_EQ(archive.read(archive.entries()[position].index, sink, error), Archive::ReadStatus::kOk)
      << error;
  return data;
}

std::vector<size_t> everything(const Archive& archive) {
  std::vector<size_t> all(archive.entries().size());
  std::iota(all.begin(), all.end(), 0);
  return all;
}

// Records what extraction reports.
struct Recorder : ExtractEvents {
  std::vector<std::string> refusals, failures, notes;
  void starting(const ArchiveEntry&, const std::string&) override {}
  void refused(const ArchiveEntry& entry, const std::string& reason) override {
    refusals.push_back(entry.name + ": " + reason);
  }
  void failed(const ArchiveEntry& entry, const std::string& error) override {
    failures.push_back(entry.name + ": " + error);
  }
  void noted(const ArchiveEntry& entry, const std::string& note) override {
    notes.push_back(entry.name + ": " + note);
  }
  OverwriteAnswer askOverwrite(const std::string&, std::string&) override {
    return OverwriteAnswer::kNo;
  }
};

TEST(ZipWriter, ArchiveReadsBackInEveryReader) {
  TempDir dir;
  std::vector<Sample> files = samples();
  ASSERT_TRUE(writeTo(dir / "t.zip", planFrom(dir, files)).ok());

  EXPECT_EQ(run({"unzip", "-tq", dir / "t.zip"}).status, 0);
  RunResult listed = run({"bsdtar", "-tf", dir / "t.zip"});
  ASSERT_EQ(listed.status, 0) << listed.output;
  for (const Sample& sample : files)
    EXPECT_NE(listed.output.find(sample.name + "\n"), std::string::npos) << sample.name;
  RunResult extracted = run({"unzip", "-q", dir / "t.zip", "-d", dir / "out"});
  ASSERT_EQ(extracted.status, 0) << extracted.output;

  Archive archive;
  std::string error;
  ASSERT_EQ(archive.open(dir / "t.zip", error), OpenError::kNone) << error;
  ASSERT_EQ(archive.entries().size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(archive.entries()[i].name, files[i].name);
    EXPECT_EQ(archive.entries()[i].method, files[i].expected_method) << files[i].name;
    EXPECT_EQ(entryData(archive, i), files[i].data) << files[i].name;
    EXPECT_EQ(readFile(dir / ("out/" + files[i].name)), files[i].data) << files[i].name;
  }
}

TEST(ZipWriter, StoreOnlyLevelStoresEverything) {
  TempDir dir;
  ASSERT_TRUE(
      writeTo(dir / "s.zip", planFrom(dir, {{"a.txt", textData(5000), 0}}), nullptr, 0).ok());
  Archive archive;
  std::string error;
  ASSERT_EQ(archive.open(dir / "s.zip", error), OpenError::kNone);
  EXPECT_EQ(archive.entries()[0].method, kMethodStored);
  EXPECT_EQ(run({"unzip", "-tq", dir / "s.zip"}).status, 0);
}

// A large file is deflated in blocks on several threads; the joined stream must be sound and
// about as small as one stream on one thread.
TEST(ZipWriter, LargeFileOnOneOrManyThreads) {
  TempDir dir;
  std::string data = textData(kInMemoryLimit * 2 + 4321, 13);
  std::vector<PlannedEntry> plan = planFrom(dir, {{"large.txt", data, 0}});
  ASSERT_TRUE(writeTo(dir / "one.zip", plan, nullptr, 6, 1).ok());
  ASSERT_TRUE(writeTo(dir / "many.zip", plan, nullptr, 6, 4).ok());
  for (const char* name : {"one.zip", "many.zip"}) {
    EXPECT_EQ(run({"unzip", "-tq", dir / name}).status, 0) << name;
    EXPECT_EQ(run({"unzip", "-p", dir / name}).output, data) << name;
  }
  double one = static_cast<double>(readFile(dir / "one.zip").size());
  double many = static_cast<double>(readFile(dir / "many.zip").size());
  EXPECT_LT(many / one, 1.01);
}

// More than 65535 entries need the ZIP64 end records; the peers must read them.
TEST(ZipWriter, Zip64ForManyEntries) {
  TempDir dir;
  writeFile(dir / "in/small.txt", "tail");
  std::vector<PlannedEntry> many;
  for (int i = 0; i < 70000; ++i)
    many.push_back({"f" + std::to_string(i), dir / "in/small.txt", 0});
  ASSERT_TRUE(writeTo(dir / "many.zip", many).ok());
  EXPECT_EQ(run({"unzip", "-tq", dir / "many.zip"}).status, 0);
  std::string error;
  EXPECT_TRUE(verifyArchive(dir / "many.zip", error)) << error;
  Archive lots;
  ASSERT_EQ(lots.open(dir / "many.zip", error), OpenError::kNone) << error;
  ASSERT_EQ(lots.entries().size(), 70000u);
  EXPECT_EQ(entryData(lots, 69999), "tail");
}

// A file over 4 GB (sparse, but still 4 GB to read and deflate: about 40 s with the check by
// unzip, so it runs only when TF_SLOW_TESTS is set) needs 64-bit sizes in both headers.
TEST(ZipWriter, Zip64ForAFileOver4GB) {
  if (!std::getenv("TF_SLOW_TESTS")) GTEST_SKIP() << "set TF_SLOW_TESTS=1 to run";
  TempDir dir;
  const uint64_t huge = (uint64_t{1} << 32) + 12345;
  writeFile(dir / "in/small.txt", "tail");
  int fd = open((dir / "in/huge.img").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(huge)), 0);
  close(fd);
  std::vector<PlannedEntry> plan = {{"huge.img", dir / "in/huge.img", 0},
                                    {"small.txt", dir / "in/small.txt", 0}};
  ASSERT_TRUE(writeTo(dir / "big.zip", plan).ok());
  RunResult tested = run({"unzip", "-tq", dir / "big.zip"});
  EXPECT_EQ(tested.status, 0) << tested.output;
  std::string error;
  EXPECT_TRUE(verifyArchive(dir / "big.zip", error)) << error;  // local headers against central
  Archive big;
  ASSERT_EQ(big.open(dir / "big.zip", error), OpenError::kNone) << error;
  EXPECT_EQ(big.entries()[0].size, huge);
  EXPECT_EQ(entryData(big, 1), "tail");
}

TEST(ZipWriter, KeptEntriesAreCopiedStillCompressed) {
  TempDir dir;
  std::vector<PlannedEntry> first =
      planFrom(dir, {{"one.txt", textData(9000, 7), 0}, {"two.txt", textData(100, 8), 0}});
  ASSERT_TRUE(writeTo(dir / "old.zip", first).ok());
  Archive old;
  std::string error;
  ASSERT_EQ(old.open(dir / "old.zip", error), OpenError::kNone);
  writeFile(dir / "in/three.txt", "third");
  std::vector<PlannedEntry> second = {{"one.txt", "", old.entries()[0].index},
                                      {"three.txt", dir / "in/three.txt", 0}};
  ASSERT_TRUE(writeTo(dir / "new.zip", second, old.handle()).ok());

  EXPECT_EQ(run({"unzip", "-tq", dir / "new.zip"}).status, 0);
  Archive updated;
  ASSERT_EQ(updated.open(dir / "new.zip", error), OpenError::kNone);
  ASSERT_EQ(updated.entries().size(), 2u);
  EXPECT_EQ(updated.entries()[0].compressed_size, old.entries()[0].compressed_size);
  EXPECT_EQ(updated.entries()[0].mtime, old.entries()[0].mtime);
  EXPECT_EQ(entryData(updated, 0), textData(9000, 7));
  EXPECT_EQ(entryData(updated, 1), "third");
}

TEST(ZipWriter, FullDiskAndUnreadableFileAreReported) {
  TempDir dir;
  std::vector<PlannedEntry> plan = planFrom(dir, {{"r.bin", randomData(300000), 0}});
  pid_t pid = fork();
  if (pid == 0) {  // the size limit applies to this child only
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {65536, 65536};
    setrlimit(RLIMIT_FSIZE, &limit);
    WriteResult result = writeTo(dir / "full.zip", plan);
    _exit(result.failure == WriteFailure::kDiskFull ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::vector<PlannedEntry> missing = {{"gone.txt", dir / "in/gone.txt", 0}};
  WriteResult result = writeTo(dir / "m.zip", missing);
  EXPECT_EQ(result.failure, WriteFailure::kReadFile);
  EXPECT_NE(result.error.find("gone.txt"), std::string::npos);
}

TEST(SelfExtractor, OffsetsAreMovedByTheStubLength) {
  TempDir dir;
  ASSERT_TRUE(
      writeTo(dir / "a.zip", planFrom(dir, {{"x/y.txt", textData(4000), 0}, {"e", "", 0}})).ok());
  writeFile(dir / "stub", randomData(5000, 9));
  int fd = open((dir / "a.exe").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
  std::string error;
  ASSERT_TRUE(writeSelfExtractor(fd, dir / "stub", dir / "a.zip", error)) << error;
  close(fd);
  RunResult tested = run({"unzip", "-tq", dir / "a.exe"});
  EXPECT_EQ(tested.status, 0) << tested.output;  // 1 would mean unadjusted offsets
  Archive archive;
  ASSERT_EQ(archive.open(dir / "a.exe", error), OpenError::kNone) << error;
  EXPECT_EQ(entryData(archive, 0), textData(4000));

  // An empty archive makes a program too.
  ASSERT_TRUE(writeTo(dir / "empty.zip", {}).ok());
  fd = open((dir / "empty.exe").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
  ASSERT_TRUE(writeSelfExtractor(fd, dir / "stub", dir / "empty.zip", error)) << error;
  close(fd);
  Archive empty;
  ASSERT_EQ(empty.open(dir / "empty.exe", error), OpenError::kNone) << error;
  EXPECT_TRUE(empty.entries().empty());
}

TEST(Extraction, HostileNamesAndLinksStayInside) {
  TempDir dir;
  const uint16_t unix_host = 3 << 8 | 20;
  std::vector<RawEntry> entries = {
      {"../escape.txt", "x"},
      {"/tmp/absolute.txt", "x"},
      {"C:\\drive.txt", "x"},
      {"a/../../up.txt", "x"},
      {"evil", "/etc/passwd", unix_host, 0120777u << 16},  // a symbolic link
      {"evil/through-link.txt", "x"},
      {"ok/inside.txt", "fine"},
  };
  writeFile(dir / "h.zip", craftArchive(entries));
  Archive archive;
  std::string error;
  ASSERT_EQ(archive.open(dir / "h.zip", error), OpenError::kNone) << error;
  Recorder events;
  ExtractOptions options;
  options.keep_paths = true;
  mkdir((dir / "target").c_str(), 0755);
  ExtractSummary summary =
      extractEntries(archive, everything(archive), dir / "target", options, events);

  // ok/inside.txt, evil/through-link.txt (a real folder), and the two rooted names inside.
  EXPECT_EQ(summary.extracted, 4);
  EXPECT_EQ(summary.refused, 3);
  EXPECT_EQ(events.notes, (std::vector<std::string>{"/tmp/absolute.txt: leading / removed",
                                                    "C:\\drive.txt: drive letter C: removed",
                                                    "C:\\drive.txt: leading \\ removed"}));
  EXPECT_EQ(listTree(dir / "target"),
            (std::vector<std::string>{"drive.txt", "evil", "evil/through-link.txt", "ok",
                                      "ok/inside.txt", "tmp", "tmp/absolute.txt"}));
  struct stat st {};
  ASSERT_EQ(lstat((dir / "target/evil").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));  // never a link
  EXPECT_EQ(
      listTree(dir.path()),
      (std::vector<std::string>{"h.zip", "target", "target/drive.txt", "target/evil",
                                "target/evil/through-link.txt", "target/ok", "target/ok/inside.txt",
                                "target/tmp", "target/tmp/absolute.txt"}));
}

TEST(Extraction, DamagedArchivesFailCleanly) {
  TempDir dir;
  std::string good = craftArchive({{"a.txt", "hello, world"}, {"b.txt", textData(3000)}});
  writeFile(dir / "cut.zip", good.substr(0, good.size() / 2));
  std::string corrupt = good;
  corrupt[40] ^= 0x55;  // inside a.txt's data
  writeFile(dir / "bad.zip", corrupt);
  std::string header_bad = good;
  header_bad[good.size() - 6] = '\x7f';  // the central directory's offset
  writeFile(dir / "dir.zip", header_bad);

  Archive cut, bad_directory;
  std::string error;
  EXPECT_NE(cut.open(dir / "cut.zip", error), OpenError::kNone);
  EXPECT_NE(bad_directory.open(dir / "dir.zip", error), OpenError::kNone);

  Archive bad;
  ASSERT_EQ(bad.open(dir / "bad.zip", error), OpenError::kNone);
  EXPECT_NE(testEntry(bad, 0), "");
  EXPECT_EQ(testEntry(bad, 1), "");
  Recorder events;
  mkdir((dir / "out").c_str(), 0755);
  writeFile(dir / "out/a.txt", "the good old file");
  ExtractOptions options;
  options.overwrite = true;
  ExtractSummary summary = extractEntries(bad, everything(bad), dir / "out", options, events);
  EXPECT_EQ(summary.damaged, 1);
  EXPECT_EQ(summary.extracted, 1);
  EXPECT_EQ(readFile(dir / "out/a.txt"), "the good old file");  // not replaced by damaged data
  EXPECT_EQ(readFile(dir / "out/b.txt"), textData(3000));
}

// Every byte of a small archive changed in turn, and every length cut off: each either fails
// to open, reports a damaged entry, or reads back exactly the original data; none crashes.
TEST(Extraction, DamageIsNeverSilent) {
  TempDir dir;
  std::vector<Sample> files = {{"a.txt", textData(600, 11), 0}, {"b.bin", randomData(80, 12), 0}};
  ASSERT_TRUE(writeTo(dir / "good.zip", planFrom(dir, files)).ok());
  std::string good = readFile(dir / "good.zip");
  std::vector<std::string> variants;
  for (size_t i = 0; i < good.size(); ++i) {
    std::string changed = good;
    changed[i] = static_cast<char>(changed[i] ^ 0x5a);
    variants.push_back(changed);
    variants.push_back(good.substr(0, i));
  }
  int detected = 0;
  for (const std::string& variant : variants) {
    writeFile(dir / "v.zip", variant);
    Archive archive;
    std::string error;
    if (archive.open(dir / "v.zip", error) != OpenError::kNone) {
      ++detected;
      continue;
    }
    bool damaged = false;
    for (size_t i = 0; i < archive.entries().size(); ++i) damaged |= !testEntry(archive, i).empty();
    if (damaged || archive.entries().size() != files.size()) {
      ++detected;
      continue;
    }
    for (size_t i = 0; i < files.size(); ++i) {
      std::string data, ignored;
      util::StringSink sink(data);
      archive.read(archive.entries()[i].index, sink, ignored);
      EXPECT_EQ(data, files[i].data) << "variant " << (&variant - variants.data());
    }
  }
  EXPECT_GT(detected, static_cast<int>(good.size()));  // every cut at least, and most changes
}

TEST(Listing, ColumnsFollowPkunzip) {
  setenv("TZ", "UTC", 1);
  tzset();
  TempDir dir;
  writeFile(dir / "l.zip", craftArchive({{"SUB/NOTE.TXT", "0123456789"}, {"EMPTY", ""}}));
  Archive archive;
  std::string error;
  ASSERT_EQ(archive.open(dir / "l.zip", error), OpenError::kNone);
  std::vector<std::string> lines = tool::verboseListing(archive, everything(archive));
  std::vector<std::string> expected = {
      "    Length  Method      Size  Ratio   Date    Time    CRC-32  Attr  Name",
      "    ------  ------      ----- -----   ----    ----   -------- ----  ----",
      "        10  Stored         10   0%  06-15-24  00:00  a684c7c6 ---  SUB/NOTE.TXT",
      "         0  Stored          0   0%  06-15-24  00:00  00000000 ---  EMPTY",
      "    ------             ------  ---                                  -------",
      "        10                 10   0%                                        2",
  };
  EXPECT_EQ(lines, expected);

  // A ten-digit size keeps the columns in place: the directory is made to claim one.
  std::string big = craftArchive({{"BIG.DAT", "0123456789"}});
  const size_t central = big.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  const uint32_t claimed = 1234567890;
  for (int i = 0; i < 4; ++i) big[central + 24 + i] = static_cast<char>(claimed >> (8 * i));
  writeFile(dir / "big.zip", big);
  Archive big_archive;
  ASSERT_EQ(big_archive.open(dir / "big.zip", error), OpenError::kNone) << error;
  lines = tool::verboseListing(big_archive, everything(big_archive));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "1234567890  Stored         10 100%  06-15-24  00:00  a684c7c6 ---  BIG.DAT");
  EXPECT_EQ(lines[4],
            "1234567890                 10 100%                                        1");
}

}  // namespace

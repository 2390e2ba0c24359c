// Each family of DOS services through its fixture program: what it prints, the files it leaves
// and its exit code. The expected lines are DOS's answers (carry, then AX).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "doslib/dos_name.h"
#include "machine/tests/machine_run.h"

namespace machine::testing {
namespace {

namespace fs = std::filesystem;

struct ServiceCase {
  const char* name;
  const char* program;
  const char* tail;
  const char* input;
  const char* output;
  int exit_code;
  std::vector<std::pair<const char*, const char*>> files;  // name and content left behind
};

class Services : public ::testing::TestWithParam<ServiceCase> {};

TEST_P(Services, AnswerAsDosDoes) {
  const ServiceCase& c = GetParam();
  tf::support::TempFolder folder;
  for (const char* program : {"CHILD.COM", c.program})
    fs::copy_file(fixture(program), folder / program, fs::copy_options::overwrite_existing);
  DosRun r = runInMachine(folder / c.program, c.tail, folder, c.input, {{"TESTVAR", "hello"}});
  EXPECT_EQ(r.output, c.output);
  EXPECT_EQ(r.exit_code, c.exit_code) << r.errors;
  for (const auto& [name, content] : c.files) EXPECT_EQ(folder.read(name), content) << name;
}

const ServiceCase kCases[] = {
    {"Handles",
     "FILES.COM",
     "",
     "",
     "create -0005\r\nwrite -0005\r\nseek -\r\nread -0005\r\nsize -0005\r\ndup -0006\r\n"
     "write dup -0003\r\nclose dup -\r\nclose again E0006\r\nioctl file -0002\r\nclose -\r\n"
     "open missing E0002\r\nopen no folder E0003\r\nopen bad mode E000C\r\n"
     "open deny write -0005\r\nopen writer E0020\r\nopen reader -0006\r\n"
     "write reader E0005\r\ncreate new E0050\r\nattributes -0020\r\nset read-only -\r\n"
     "open read-only E0005\r\ndelete read-only E0005\r\nrename onto E0005\r\nrename -\r\n"
     "delete -\r\ndelete again E0002\r\nextended create -0002\r\nextended open -0001\r\n"
     "close unopened E0006\r\nwrite nul -0005\r\n",
     0,
     {{"RENAMED.TXT", "abc\r\nxyz"}, {"EXT.DAT", ""}, {"NEW.TXT", ""}, {"OTHER.TXT", ""}}},
    {"MemoryBlocks",
     "MEMORY.COM",
     "",
     "",
     "alloc while owning all E0008\r\nlargest is none -\r\nshrink -\r\nalloc too much E0008\r\n"
     "largest above 9000h\r\nalloc -\r\ngrow -\r\nmcb is M -\r\nmcb size -0020\r\nfree -\r\n"
     "free again -\r\nfree nothing E0009\r\nstrategy -0000\r\nset last fit -\r\n"
     "last fit is high\r\nstrategy now -0002\r\n",
     0,
     {}},
    {"EnvironmentAndTail",
     "ENVIRON.EXE",
     " A:x.c  *.txt",
     "",
     "TESTVAR is hello\r\ncount -0001\r\nname C:\\ENVIRON.EXE\r\n"
     "tail [ A:x.c  *.txt] fcb 1:X       C   0:????????TXT\r\nint 20h -20CD\r\n"
     "version -0005\r\nparent is its own parent -\r\npsp -\r\n",
     0,
     {}},
    {"ExecOfAGenuineChildAndOfCommandCom",
     "EXEC.COM",
     "",
     "",
     "shrink -\r\nchild tail [ from exec]\r\nexec child -\r\nreturn code -0003\r\n"
     "return code again -0000\r\ninside\r\nexec command -\r\ncommand code -0000\r\n"
     "exec missing E0002\r\n",
     0,
     {{"CHILD.OUT", ""}}},
    {"ConsoleOnRedirectedInput",
     "CONSOLE.COM",
     "",
     "abXhello\nZrest of it\n",
     "status -00FF\r\na read 01 -0061\r\nread 08 -0062\r\nXhello\rline length -0006\r\n"
     "direct -005A\r\nread rest -000B\r\nat the end -0000\r\n",
     0,
     {}},
    {"FileControlBlocks",
     "FCB.COM",
     "",
     "",
     "parse -0000\r\nparse wildcards -0001\r\nparse bad drive -00FF\r\ncreate -0000\r\n"
     "record size -0080\r\nwrite 1 -0000\r\nwrite 2 -0000\r\nclose -0000\r\nopen -0000\r\n"
     "size in fcb -0100\r\nsize in records -0002\r\nrandom read 1 -4200\r\n"
     "read again -0000\r\nsize set to 5 records -0280\r\nrename -0000\r\n"
     "delete *.BAK -0000\r\ndelete again -00FF\r\n",
     0,
     {{"DATA.TXT", ""}, {"DATA.BAK", ""}}},
    {"CriticalErrorsThroughInt24",
     "CRITICAL.COM",
     "",
     "",
     "\r\nNot ready error writing device PRN\r\nAbort, Retry, Fail?F\r\n"
     "default handler E0053\r\nhandler fails E0053\r\nhandler ignores -0000\r\n"
     "retry then fail E0053\r\nhandler calls E0002\r\ncode and kind EB902\r\n",
     0,
     {}},
    {"TimerTicksRetraceAndCounter",
     "TIMER.COM",
     "",
     "",
     "ticks counted\r\nretrace seen\r\ncounter runs\r\n",
     0,
     {}},
    {"DivideByZero", "FAULTS.COM", " D", "", "\r\nDivide overflow\r\n", 255, {}},
    {"NoCoprocessor",
     "FAULTS.COM",
     " F",
     "",
     "status word -5A5A\r\ncontrol word -0000\r\nequipment 8087 bit -0000\r\n",
     0,
     {}},
    {"DosClock",
     "CLOCK.COM",
     "",
     "",
     "set date -0000\r\nset bad date -00FF\r\nset time -0000\r\nyear -07CF\r\n"
     "month and day -0C1F\r\nhour and minute -173B\r\n",
     0,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Families, Services, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// What the processor cannot go on with ends the program with a message and 255.
struct FaultCase {
  const char* tail;
  const char* message;  // a regular expression
};

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, EndTheProgramWithAMessage) {
  tf::support::TempFolder folder;
  fs::copy_file(fixture("FAULTS.COM"), folder / "FAULTS.COM");
  DosRun r = runInMachine(folder / "FAULTS.COM", GetParam().tail, folder);
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_THAT(r.errors, ::testing::MatchesRegex(std::string(GetParam().message) + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, Faults,
    ::testing::Values(
        FaultCase{" O",
                  "FAULTS\\.COM stopped: an instruction the processor does not know \\(0F FF at "
                  "[0-9A-F]{4}:[0-9A-F]{4}\\)\\."},
        FaultCase{" J",
                  "FAULTS\\.COM stopped: it jumped to address 00000, where no program code is\\."},
        FaultCase{" H", "FAULTS\\.COM stopped the processor with interrupts off\\."},
        FaultCase{" G",
                  "FAULTS\\.COM stopped: it asked for graphics mode 13h, which a text terminal "
                  "cannot show\\."}),
    [](const auto& test) { return std::string(1, test.param.tail[1]); });

}  // namespace
}  // namespace machine::testing

namespace machine::testing {
namespace {

// FindFirst over long host names: each comes back under its alias, in the 13 bytes DOS has;
// hidden entries only when asked for; "." and ".." in a subfolder; the FCB form too.
TEST(Find, ListsEveryEntryByItsDosName) {
  tf::support::TempFolder folder;
  folder.write("readme.txt", "hello");
  folder.write("Meeting notes 2026.txt", "long one");
  folder.write("SUB/inner.dat", "x");
  folder.write("SUB/.hidden", "");
  folder.write(".hidden", "");
  std::string alias = dos::aliasOf("Meeting notes 2026.txt");
  ASSERT_EQ(alias.size(), 12u);
  std::string fcb_alias = alias.substr(0, 8) + alias.substr(9);
  DosRun r = runInMachine(fixture("FIND.COM"), "", folder);
  EXPECT_EQ(r.output, alias +
                          " attr -0020\r\n size -0008\r\n"
                          "README.TXT attr -0020\r\n size -0005\r\n"
                          "SUB attr -0010\r\n size -0000\r\nend E0012\r\n" +
                          alias +
                          " attr -0020\r\n size -0008\r\n"
                          "README.TXT attr -0020\r\n size -0005\r\nend E0012\r\n"
                          ". attr -0010\r\n size -0000\r\n.. attr -0010\r\n size -0000\r\n" +
                          dos::aliasOf(".hidden") +
                          " attr -0022\r\n size -0000\r\n"
                          "INNER.DAT attr -0020\r\n size -0001\r\nend E0012\r\n"
                          "find none E0012\r\nfcb " +
                          fcb_alias + "\r\nfcb README  TXT\r\n");
}

}  // namespace
}  // namespace machine::testing

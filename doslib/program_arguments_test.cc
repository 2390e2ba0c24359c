// How a DOS program takes its host arguments, on the in-memory disk.
#include "doslib/program_arguments.h"

#include <gtest/gtest.h>

#include "doslib/dos_name.h"
#include "doslib/memory_host_fs.h"

namespace dos {
namespace {

TEST(ProgramArguments, OneRuleForEveryArgument) {
  const std::string japan = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
  const std::string china = "\xE4\xB8\xAD\xE5\x9B\xBD";  // 中国: the same blocks as DOS text
  MemoryHostFs disk;
  disk.addFile("/C/WORK/" + japan + ".zip", "japan");
  disk.addFile("/C/WORK/" + china + ".zip", "china");
  disk.addFile("/C/WORK/AB.ZIP", "what ?? would have matched");
  disk.addFile("/C/WORK/" + japan + "/notes.txt");
  disk.addFile("/C/WORK/raw\xFF.bin");
  disk.addFile("/elsewhere/" + japan + ".txt");
  DriveMap map;
  map.map('C', "/C");
  System system(map, disk);
  ASSERT_EQ(system.changeDirectory("WORK"), 0);
  const std::string work = "C:\\WORK\\";
  struct Case {
    std::string host;
    std::string dos;
  } cases[] = {
      {"-v", "-v"},                                           // options as they are
      {"C:\\ARC\\*.ZIP", "C:\\ARC\\*.ZIP"},                   // DOS text typed on the host
      {"caf\xC3\xA9.txt", "caf\x82.txt"},                     // café.txt: CP437 has é
      {"\xE2\x96\xA0", "\xFE"},                               // ■ is CP437's own block
      {japan + ".zip", work + aliasOf(japan + ".zip")},       // each its own file...
      {china + ".zip", work + aliasOf(china + ".zip")},       // ...though both are ■■.zip
      {china + ".ZIP", work + aliasOf(china + ".zip")},       // in another case, as DOS names
      {japan + "/*.txt", work + aliasOf(japan) + "\\*.txt"},  // a folder on the way
      {japan + "/", work + aliasOf(japan) + "\\"},
      {"/C/WORK/" + japan + ".zip", work + aliasOf(japan + ".zip")},  // an absolute host path
      {"raw\xFF.bin", work + aliasOf("raw\xFF.bin")},                 // not UTF-8
      {"new " + japan + ".zip", "new \xFE\xFE.zip"},  // nothing by that name: blocks, never '?'
      {"/elsewhere/" + japan + ".txt", "/elsewhere/\xFE\xFE.txt"},  // on no drive
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dosArgument(system, c.host), c.dos) << c.host;
  // What the argument names is the file it was typed for.
  for (const std::string& name : {japan, china}) {
    ResolvedPath found;
    ASSERT_EQ(system.resolve(dosArgument(system, name + ".zip"), found), 0);
    EXPECT_EQ(disk.contents(found.host_path), name == japan ? "japan" : "china");
  }
}

TEST(ProgramArguments, EveryArgumentAfterTheProgramsName) {
  char program[] = "PKZIP.EXE", option[] = "-a", name[] = "caf\xC3\xA9.zip";
  char* argv[] = {program, option, name};
  EXPECT_EQ(dosArguments(3, argv), (std::vector<std::string>{"-a", "caf\x82.zip"}));
}

}  // namespace
}  // namespace dos

// The instructions LHARC shows when run without arguments: one screen of 80 columns.
#include <cstdio>

#include "lharc.h"

namespace lzh::tool {
namespace {

constexpr const char* kUsage[] = {
    "LHARC  LZH archiver",
    "Usage: LHARC <command> [/switches] <archive>[.LZH] [<folder>\\] [<files>...]",
    "<command>",
    "  a: Add files to archive               u: Update files newer than in archive",
    "  f: Freshen files already in archive   m: Move files into archive",
    "  d: Delete files from archive          e: Extract files (without folders)",
    "  x: eXtract files with their folders   p: Print files on the screen",
    "  l: List archive                       v: List archive with folders",
    "  t: Test archive                       s: make a Self-extracting program",
    "<switches>  begin with / or -, may be grouped (/xr) and stand anywhere",
    "  /x  eXtended: keep folder names when adding; with s, make NAME.EXE,",
    "      which restores folders (without /x, s makes NAME.COM, which unpacks",
    "      every file into one folder)",
    "  /r  Recurse into subfolders when adding      /o  Overwrite without asking",
    "  /m  no Messages for each file                /h2 write level-2 headers",
    "<folder>\\  home folder: files are taken from it and extracted into it;",
    "           it must end with \\ or be a drive such as C:",
    "<files>    wildcards * and ? allowed; none means all files",
    "Examples:  LHARC a C:\\ARC\\WORK *.DOC          LHARC x WORK C:\\TEMP\\",
    "           LHARC m /xr BACKUP C:\\SRC\\ *.*      LHARC s /x WORK",
};

}  // namespace

void showUsage() {
  for (const char* line : kUsage) std::printf("%s\n", line);
}

}  // namespace lzh::tool

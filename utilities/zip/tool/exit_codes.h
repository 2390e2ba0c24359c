// The exit status (ERRORLEVEL) of the ZIP utilities, shared by all of them so that batch files
// can test one table: IF ERRORLEVEL 2 ... catches every damaged archive and worse.
#pragma once

namespace zipkit::tool {

enum ExitCode : int {
  kExitOk = 0,
  kExitWarning = 1,      // some entries refused or not written; the rest done
  kExitDamaged = 2,      // a CRC or format error in an entry
  kExitNotZip = 3,       // the archive is not a ZIP file, or its directory is damaged
  kExitFileError = 4,    // a file could not be read or written
  kExitDiskFull = 5,     // the disk filled up: nothing was changed
  kExitNotFound = 9,     // the archive does not exist
  kExitBadCommand = 10,  // unknown option or missing argument
  kExitNoMatch = 11,     // no file or entry matched the names given
};

}  // namespace zipkit::tool

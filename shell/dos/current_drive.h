// The two service routines behind the current path: the current drive and a drive's current
// directory, with DOS's conventions (the caller's variables filled in, a status in the length).
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos_services.h"

namespace tf {

// The character code of the current drive's letter: the DOS drive number (0 for A) plus 65,
// so 65 for A and 67 for C.
void CurrentDrive(DosServices& dos, int16_t& letter_code);

// The current directory of the drive named by the first character of `drive_text` (its code
// AND 31: "A" or "a" is 1, "C" is 3; 0, or an empty text, is the current drive). The caller
// prepares `buffer` as 64 blanks; the directory, without drive and leading backslash, is
// written over its start and ended by a NUL. DOS kept at most 63 characters there; our drives
// may hold longer directories, and then the buffer grows to hold the whole text rather than
// cut it. `length` is the number of characters before the NUL: 0 for the root, -1 for an
// invalid drive (the buffer is left alone), 63 when the buffer holds no NUL at all.
void CurrentDirectory(DosServices& dos, const std::string& drive_text, std::string& buffer,
                      int16_t& length);

}  // namespace tf

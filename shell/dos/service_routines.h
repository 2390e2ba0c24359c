// The DOS file and disk service routines. Each asks one service and fills the caller's variables,
// reporting a status instead of raising an error. Their status conventions differ on purpose
// (the callers test the exact values), so each routine keeps its own:
//   DiskSpace                      0 success, -1 invalid drive
//   FileExists                     -1 exists and opens; 0 exists but does not open (a folder);
//                                  else the DOS error's low four bits (2, 3, 15)
//   GetFileAttr, SetFileAttr       -1 success, else the DOS error
//   the path services              0 success, else the DOS error; 1 for an empty path
// Names are read up to the first NUL, as DOS reads an ASCIIZ text: a caller may append one.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos_services.h"

namespace tf {

// Total and free bytes of the drive named by the first character of `drive` (code AND 31: "c",
// "C:" and "c:\DOS" name C; a character whose low five bits are 0 names the current drive, and
// so does an empty text). The figures are the true 64-bit ones: DOS's 16-bit cluster size and
// 32-bit products would show a disk of today as 0 or negative bytes. On an invalid drive the
// status is -1 and `total_bytes` and `free_bytes` keep their values.
void DiskSpace(DosServices& dos, std::string_view drive, int64_t& total_bytes, int64_t& free_bytes,
               int16_t& status);

void FileExists(DosServices& dos, std::string_view name, int16_t& result);

// `attribute` is left as it was on failure.
void GetFileAttr(DosServices& dos, std::string_view name, int16_t& attribute, int16_t& status);
void SetFileAttr(DosServices& dos, std::string_view name, int16_t attribute, int16_t& status);

void MakeDirectory(DosServices& dos, std::string_view path, int16_t& status);
void ChangeDirectory(DosServices& dos, std::string_view path, int16_t& status);
void DeleteFile(DosServices& dos, std::string_view path, int16_t& status);
void RemoveDirectory(DosServices& dos, std::string_view path, int16_t& status);

}  // namespace tf

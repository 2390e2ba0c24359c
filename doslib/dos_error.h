// DOS error numbers, and how host failures map onto them.
#pragma once

#include <string_view>

namespace dos {

// The numbers DOS's INT 21h services return on failure.
enum Error : int {
  kOk = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInsufficientMemory = 8,
  kInvalidAccess = 12,
  kInvalidData = 13,
  kInvalidDrive = 15,
  kCurrentDirectory = 16,
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kWriteProtected = 19,
  kNotReady = 21,
  kCrcError = 23,
  kSeekError = 25,
  kWriteFault = 29,
  kReadFault = 30,
  kGeneralFailure = 31,
  kSharingViolation = 32,
  kDiskFull = 39,
  kFileExists = 80,
};

// The DOS error for a host errno. `folder_missing` tells ENOENT on a folder of the way (3) from
// ENOENT on the last component (2).
int errorFromErrno(int err, bool folder_missing = false);

// DOS's own short text for an error number ("File not found", "Access denied", ...).
std::string_view errorText(int error);

}  // namespace dos

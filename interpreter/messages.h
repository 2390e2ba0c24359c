// COMMAND.COM's texts, exactly as DOS words them. Each is one line without its line end; the
// console adds CR LF.
#pragma once

#include "doslib/dos_messages.h"

namespace cmd::msg {

// The texts every DOS program shares.
using namespace dos::msg;

inline constexpr const char* kBadCommand = "Bad command or file name";
inline constexpr const char* kInvalidPath = "Invalid path";
inline constexpr const char* kInvalidDirectory = "Invalid directory";
inline constexpr const char* kUnableToCreateDirectory = "Unable to create directory";
inline constexpr const char* kRdFailure1 = "Invalid path, not directory,";
inline constexpr const char* kRdFailure2 = "or directory not empty";
inline constexpr const char* kRenFailure = "Duplicate file name or file not found";
inline constexpr const char* kInvalidPathOrFile = "Invalid path or file name";
inline constexpr const char* kFileCreationError = "File creation error";
inline constexpr const char* kDeleteAll1 = "All files in directory will be deleted!";
inline constexpr const char* kDeleteAll2 = "Are you sure (Y/N)?";
inline constexpr const char* kFilesCopied = " file(s) copied";  // after the count, width 9
inline constexpr const char* kCopiedOntoItself = "File cannot be copied onto itself";
inline constexpr const char* kContentLost = "Content of destination lost before copy";
inline constexpr const char* kInvalidFilenameOrNotFound = "Invalid filename or file not found";
inline constexpr const char* kCurrentDate = "Current date is ";
inline constexpr const char* kEnterNewDate = "Enter new date (mm-dd-yy): ";
inline constexpr const char* kInvalidDate = "Invalid date";
inline constexpr const char* kCurrentTime = "Current time is ";
inline constexpr const char* kEnterNewTime = "Enter new time: ";
inline constexpr const char* kInvalidTime = "Invalid time";
inline constexpr const char* kEchoOn = "ECHO is on";
inline constexpr const char* kEchoOff = "ECHO is off";
inline constexpr const char* kNoPath = "No Path";
inline constexpr const char* kMustSpecifyOnOff = "Must specify ON or OFF";
inline constexpr const char* kRemoveCurrentDirectory = "Attempt to remove current directory - ";
inline constexpr const char* kOutOfEnvironment = "Out of environment space";
inline constexpr const char* kLabelNotFound = "Label not found";
inline constexpr const char* kSyntaxError = "Syntax error";
inline constexpr const char* kBatchFileMissing = "Batch file missing";
inline constexpr const char* kForCannotBeNested = "FOR cannot be nested";
inline constexpr const char* kTerminateBatchJob = "Terminate batch job (Y/N)?";
inline constexpr const char* kPipeError = "Intermediate file error during pipe";
inline constexpr const char* kNoLabel = " has no label";
inline constexpr const char* kVolumeIs = " is ";
inline constexpr const char* kVolumeInDrive = " Volume in drive ";
inline constexpr const char* kSerialNumber = " Volume Serial Number is ";
inline constexpr const char* kDirectoryOf = " Directory of ";
inline constexpr const char* kFilesFooter = " file(s) ";
inline constexpr const char* kBytes = " bytes";
inline constexpr const char* kBytesFree = " bytes free";
inline constexpr const char* kTotalFilesListed = "Total files listed:";
inline constexpr const char* kInvalidDevice = "Invalid device";

// Texts of this system where DOS had no such situation.
inline constexpr const char* kCannotRunDosProgram = "Cannot run a DOS program on this system: ";
inline constexpr const char* kTerminatedBySignal = "Program terminated by signal ";
inline constexpr const char* kBatchTooDeep = "Batch files nested too deeply";
inline constexpr const char* kCannotStart = "Unable to start program: ";
inline constexpr const char* kLineTooLong = "Line too long";

}  // namespace cmd::msg

// DOS's own message texts, exactly as DOS words them, for every DOS program: COMMAND.COM, the
// utilities and the shell's screens say the same thing the same way. Each is one line without its
// line end. A text with " - " at its end is followed by what it names ("File not found - X.TXT").
#pragma once

namespace dos::msg {

inline constexpr const char* kInvalidDrive = "Invalid drive specification";
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kFileNotFoundNamed = "File not found - ";
inline constexpr const char* kPathNotFound = "Path not found";
inline constexpr const char* kPathNotFoundNamed = "Path not found - ";
inline constexpr const char* kAccessDenied = "Access denied";
inline constexpr const char* kInsufficientDiskSpace = "Insufficient disk space";
inline constexpr const char* kInsufficientMemory = "Insufficient memory";
inline constexpr const char* kInvalidSwitch = "Invalid switch";
inline constexpr const char* kInvalidParameter = "Invalid parameter";
inline constexpr const char* kInvalidNumberOfParameters = "Invalid number of parameters";
inline constexpr const char* kTooManyParameters = "Too many parameters";
inline constexpr const char* kRequiredParameterMissing = "Required parameter missing";
inline constexpr const char* kPressAnyKey = "Press any key to continue . . . ";

}  // namespace dos::msg

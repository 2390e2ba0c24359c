// Small helpers the file built-ins share.
#pragma once

#include <string>
#include <string_view>

namespace cmd {

// True when the bytes are well-formed UTF-8 (plain ASCII included).
bool isValidUtf8(std::string_view bytes);

// Where the last complete UTF-8 sequence of `bytes` ends (a block read from a file may cut one).
size_t utf8PrefixEnd(std::string_view bytes);

// A DOS rename/copy template applied to one name: '?' keeps the character in its place, '*'
// keeps the rest of the name part (before or after the dot), anything else replaces.
// ("REPORT.TXT", "*.BAK") -> "REPORT.BAK".
std::string applyTemplate(std::string_view name, std::string_view pattern);

}  // namespace cmd

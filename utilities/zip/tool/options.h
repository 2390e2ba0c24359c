// DOS-style command lines: options begin with '-' or '/', several letters may share one switch
// (-do, /rp), and some letters take a one-character level (-e0, -ex).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zipkit::tool {

struct CommandLine {
  std::string letters;                // every option letter given, lower case, in order
  char level = 0;                     // the character after 'e' (PKZIP: 0, x, n, f, s)
  std::string text;                   // the rest of a switch that takes text (PKUNZIP -sPASSWORD)
  std::vector<std::string> operands;  // the other arguments, in order
  std::string unknown;                // the first unknown switch, when there was one
  bool has(char letter) const { return letters.find(letter) != std::string::npos; }
};

// Splits `args` (without the program name). `allowed` lists the letters this program takes;
// `with_level` those that take a level character after them.
// `slash_switches` is false for a host program, whose absolute paths begin with '/'.
// `with_text` lists the letters that take the rest of their switch as it is, case and all.
CommandLine parseCommandLine(const std::vector<std::string>& args, std::string_view allowed,
                             std::string_view with_level = "", bool slash_switches = true,
                             std::string_view with_text = "");

}  // namespace zipkit::tool

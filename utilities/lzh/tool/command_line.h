// The LHARC command line: LHARC command [/switches] archive [folder\] [files...]
#pragma once

#include <string>
#include <vector>

namespace lzh::tool {

struct Invocation {
  char command = 0;        // a u f m d e x l v t p s (upper-cased letters are taken too)
  bool extended = false;   // /x: keep folder names; for s, the .EXE form
  bool recurse = false;    // /r
  bool overwrite = false;  // /o
  bool quiet = false;      // /m
  int header_level = 1;    // /h1, /h2
  std::string archive;     // as typed (DOS path)
  std::string home;        // "" or a folder ending in '\' or '/', or "X:"
  std::vector<std::string> files;
};

// False with `error` set for a command line that cannot be used. An empty command line is not
// an error: `command` stays 0 and the caller shows the instructions.
bool parseCommandLine(const std::vector<std::string>& args, Invocation& out, std::string& error);

// The home-folder test: a trailing '\' or '/', or a bare drive such as "C:".
bool isHomeFolder(const std::string& arg);

}  // namespace lzh::tool

#pragma once
// One-key answers to the archivers' questions ("Overwrite (y/n)?"): the DOS programs took a single
// key, so at a terminal the key is taken as soon as it is pressed, without waiting for Enter.

#include <cstdio>
#include <iosfwd>
#include <optional>
#include <string>

namespace util {

// When `fd` is a terminal, reads one key from it (dos::readOneKey) and writes the key and a line
// end to `echo`. Otherwise reads one line from `lines`, as pipes and answer files expect.
// Returns the answer (one character from a terminal); nullopt at the end of input.
std::optional<std::string> readAnswer(std::istream& lines, std::ostream& echo, int fd = 0);

// The same over C streams, for the self-extracting stubs that leave iostreams out to stay small.
std::optional<std::string> readAnswer(std::FILE* lines, std::FILE* echo, int fd = 0);

}  // namespace util

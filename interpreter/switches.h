// The one switch parser of the built-ins: the words of a tail, and its switches checked against
// the ones the command takes, so that "Invalid switch" is decided in one place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmd {

struct Switch {
  char letter = 0;       // upper case
  bool off = false;      // "/-W": the switch cancelled (after DIRCMD's)
  std::string value;     // what follows the letter, its ':' left out ("/O:-D" -> "-D")
  std::string as_typed;  // "/O:-D", for messages
};

struct Arguments {
  std::vector<std::string> words;  // quotes removed; '+' is a word of its own (COPY A+B C)
  std::vector<Switch> switches;
  // The last switch of a letter, or nullptr.
  const Switch* find(char letter) const;
};

// Splits a built-in's tail at DOS's delimiters, double quotes grouping (and removed). `takes`
// lists the switch letters the command knows, a letter followed by ':' taking a value ("/ON",
// "/O:N", "/A-H"): "PWBSLA:O:". A switch starts a new word even without a blank ("A.TXT/B"). A
// '/' that starts no switch of this command ("/tmp/x", "C:/WORK") belongs to a path, unless it
// stands as a switch of one letter ("/Q"), which no command takes silently.
// False, with `bad` the switch as typed, when the tail holds a switch the command does not take.
bool splitArguments(std::string_view tail, std::string_view takes, Arguments& out,
                    std::string& bad);

}  // namespace cmd

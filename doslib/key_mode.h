// The terminal taken a key at a time: line editing and echo off, so that a key reaches the program
// as soon as it is pressed. The one definition of that mode for every program (the shell's menus,
// COMMAND.COM's line editor and its one-key answers, the utilities' questions), and the one
// reader of a one-key answer, as DOS took "(Y/N)?" and "Press any key".
#pragma once

#include <termios.h>

#include <optional>
#include <string>

namespace dos {

struct KeyModeOptions {
  bool enter_as_cr = false;       // Enter comes as CR and no byte is mapped (a line editor)
  bool keys_not_signals = false;  // Ctrl-C, Ctrl-\, Ctrl-Z, Ctrl-S and Ctrl-Q come as keys
  bool raw_output = false;        // no output processing: a line feed only moves down
  bool blocking = true;           // a read waits for a key; else it never blocks (poll first)
};

// Key mode's settings, made from the terminal's own `cooked` ones.
termios keyModeFrom(const termios& cooked, const KeyModeOptions& options = {});

// Key mode on terminal `fd` while it lives; the terminal's own settings are put back when it ends.
// Nothing happens when `fd` is no terminal.
class KeyMode {
 public:
  explicit KeyMode(int fd, const KeyModeOptions& options = {});
  ~KeyMode();
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;

  // True when `fd` is a terminal, now in key mode.
  bool active() const { return active_; }
  // Sets key mode again (after a stop and continue the shell the user went back to has put its
  // own settings on the terminal).
  void reapply();

 private:
  int fd_;
  bool active_ = false;
  termios cooked_{};
  termios keys_{};
};

// One key from terminal `fd`, read in key mode, not shown: a whole UTF-8 character, and the rest
// of an escape sequence (an arrow key) dropped so that it cannot answer the next question. Until
// the key comes, a signal that ends the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT) puts the
// terminal back first, then goes on as it would have (to the program's own handler, or the end).
// nullopt at the end of input (Ctrl-D) or when such a signal interrupts the read.
std::optional<std::string> readOneKey(int fd);

}  // namespace dos

// The DOS console on the host: what the program writes to its standard handles goes out as the
// terminal's UTF-8 (CP437 glyphs), what it reads comes from standard input one character at a
// time, keys decoded as the shell decodes them. At a terminal, input is read without line
// editing or echo (DOS echoes itself) while Ctrl-C still raises SIGINT; the terminal's modes
// come back on every way out.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "screen/keyboard.h"

namespace machine {

class Console {
 public:
  Console(int in_fd, int out_fd);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // CP437 bytes for the screen or standard output; kept until flush() or the next read.
  void write(std::string_view cp437);
  void flush();
  // Bytes as they are (the program's handle 1 opened in binary, or a device that is not ours).
  void writeRaw(std::string_view bytes);

  enum class Read { kChar, kEnd, kInterrupted };
  // The next character: CP437, an extended key as 0 and then its scan code. Waits for one;
  // kInterrupted when Ctrl-C (SIGINT) came first, kEnd at the end of a redirected input.
  Read readChar(uint8_t& c);
  // True when a character can be read without waiting (or the input has ended).
  bool charReady();
  bool inputIsTerminal() const { return in_tty_; }
  bool outputIsTerminal() const { return out_tty_; }
  int inputFd() const { return in_fd_; }
  // The rows the terminal on the output has, or 0 when the output is no terminal.
  int terminalRows() const;
  int outputFd() const { return out_fd_; }

  // For a program that draws the whole screen: output as it is (no line-end translation) and
  // no automatic wrap at the last column, as the screen renderer expects.
  void enterScreenMode();
  // Mouse reports from the terminal, while a program uses the mouse.
  void enableMouse();

  // Where mouse reports from the terminal go (while mouse reports are on).
  void setMouseHandler(std::function<void(const screen::MouseEvent&)> handler) {
    on_mouse_ = std::move(handler);
  }
  // Waits up to `ms` milliseconds for input (a poll that found nothing, repeated).
  void waitForInput(int ms);

  // Called before input is read or looked for: the screen is brought up to date first.
  void setBeforeInput(std::function<void()> before) { before_input_ = std::move(before); }

  // Gives the terminal back in the modes it came with (before a host program runs, and at the
  // end); the next read takes it again.
  void restoreTerminal();

  // Set by the SIGINT handler; reads give up when it is set.
  static volatile int interrupted;

 private:
  bool fill(int timeout_ms);
  void enterInputMode();
  bool decodePending(bool stalled);

  int in_fd_, out_fd_;
  bool in_tty_ = false, out_tty_ = false;
  bool input_mode_ = false;
  bool screen_mode_ = false;
  bool mouse_ = false;
  bool saved_valid_ = false;
  bool ended_ = false;
  termios saved_{};
  std::function<void()> before_input_;
  std::function<void(const screen::MouseEvent&)> on_mouse_;
  std::string out_;
  std::string raw_;          // bytes read and not yet decoded
  std::string ready_;        // decoded characters not yet taken
  size_t partial_size_ = 0;  // the bytes of a sequence begun, and since when they wait
  std::chrono::steady_clock::time_point partial_since_;
};

}  // namespace machine

// A small program on the real terminal platform, for the end-to-end tests of the terminal
// itself: it shows each key it gets, and on request ends in the ways a program can end.
//   q: returns 0   a: abort()   s: a wild pointer write   e: an uncaught exception
//   o: a stack overflow
//   c: runs a child that shows whether it got the terminal in canonical (cooked) mode
//   i: runs a child that sleeps until it is interrupted
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/terminal_display.h"
#include "screen/renderer.h"
#include "screen/terminal_keyboard.h"

namespace {

// Not null: the undefined-behaviour sanitizer would stop a null write before it faults.
volatile uintptr_t wild_address = 8;

// Recurses until the stack runs out; the volatile buffer keeps every frame real, and the
// volatile limit (never reached) keeps the compiler from calling it endless.
volatile int depth_limit = -1;
int overflow(int depth) {
  if (depth == depth_limit) return 0;
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return overflow(depth + 1) + frame[0];
}

void endAsAsked(uint8_t code) {
  if (code == 'o') overflow(0);
  if (code == 'a') std::abort();
  if (code == 's') *reinterpret_cast<volatile int*>(wild_address) = 1;
  if (code == 'e') throw std::runtime_error("probe exception");
}

// Runs `command` through /bin/sh with the terminal handed over, as the shell runs programs.
void runChild(tf::Screen& screen, tf::TerminalDisplay& display, const char* command) {
  screen.moveTo(5, 1);
  display.beforeChild();
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  display.afterChild();
  screen.moveTo(3, 1);
  screen.write("Back from child");
}

const char* childCommand(uint8_t code) {
  if (code == 'c') return "stty -a | grep -o -- '-*icanon'; printf 'child done'";
  if (code == 'i') return "printf 'child sleeping'; sleep 20; printf 'not interrupted'";
  return nullptr;
}

}  // namespace

int main() {
  std::string error;
  auto terminal = tf::Terminal::open(STDIN_FILENO, STDOUT_FILENO, error);
  if (!terminal) {
    std::fprintf(stderr, "probe: %s\n", error.c_str());
    return 1;
  }
  tf::Screen screen;
  screen::Renderer renderer(false);
  tf::TerminalDisplay display(*terminal, screen, renderer);
  screen::TerminalKeyboard keyboard(terminal->inputFd(), terminal->wakeFd(), display);
  screen.moveTo(1, 1);
  screen.write("Probe ready");
  screen.moveTo(25, 80);
  screen.write("#");
  for (int count = 1;; ++count) {
    dos::Key key = keyboard.waitKey();
    if (!key.extended && key.code == 'q') return 0;
    if (!key.extended) endAsAsked(key.code);
    if (const char* command = key.extended ? nullptr : childCommand(key.code)) {
      runChild(screen, display, command);
      continue;
    }
    screen.moveTo(2, 1);
    std::string text = "Key " + std::to_string(count) + ": " + (key.extended ? "scan " : "char ") +
                       std::to_string(key.code);
    screen.write(text + std::string(40 - text.size(), ' '));
  }
}

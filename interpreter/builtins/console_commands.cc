// The built-ins about the interpreter and its console: ECHO, CLS, VER, EXIT, REM, PAUSE, and
// BREAK and VERIFY (DOS switches that mean nothing on this host, kept so that batch files that
// set them run and say what DOS said).
#include <unistd.h>

#include "commands.h"
#include "common.h"
#include "doslib/wildcard.h"
#include "messages.h"
#include "prompt.h"

namespace cmd::builtins {

namespace {

void onOff(Session& s, std::string_view tail, const char* name, bool& state) {
  std::string word = dos::upperCase(trimDelimiters(tail));
  if (word.empty()) {
    s.console.line(std::string(name) + " is " + (state ? "on" : "off"));
  } else if (word == "ON" || word == "OFF") {
    state = word == "ON";
  } else {
    s.console.error(msg::kMustSpecifyOnOff);
  }
}

}  // namespace

void echo(Session& s, const Invocation& call) {
  std::string_view tail = call.tail;
  std::string word = dos::upperCase(trimDelimiters(tail));
  if (word.empty() && skipDelimiters(tail).empty()) {
    s.console.line(s.echo ? msg::kEchoOn : msg::kEchoOff);
  } else if (word == "ON") {
    s.echo = true;
  } else if (word == "OFF") {
    s.echo = false;
  } else {
    s.console.line(tail.substr(1));  // the one character after ECHO (blank, '.') is not echoed
  }
}

void breakCommand(Session& s, const Invocation& call) { onOff(s, call.tail, "BREAK", s.break_on); }
void verify(Session& s, const Invocation& call) { onOff(s, call.tail, "VERIFY", s.verify_on); }

void cls(Session& s, const Invocation&) {
  if (::isatty(STDOUT_FILENO)) s.console.write("\x1b[H\x1b[2J");
}

void ver(Session& s, const Invocation&) {
  s.console.write("\r\n");
  s.console.line(versionText());
  s.console.write("\r\n");
}

void exitCommand(Session& s, const Invocation&) {
  s.exit_requested = true;
  s.batches.clear();
}

void rem(Session&, const Invocation&) {}

void pauseCommand(Session& s, const Invocation&) { pauseForKey(s); }

}  // namespace cmd::builtins

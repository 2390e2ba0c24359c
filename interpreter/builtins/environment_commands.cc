// SET, PATH and PROMPT: the variables of the DOS environment.
#include "commands.h"
#include "doslib/wildcard.h"
#include "messages.h"

namespace cmd::builtins {

void set(Session& s, const Invocation& call) {
  std::string_view tail = call.tail;
  std::string_view text = tail;
  while (!text.empty() && (text[0] == ' ' || text[0] == '\t')) text.remove_prefix(1);
  if (text.empty()) {
    for (const auto& [name, value] : s.env.entries()) s.console.nameLine(name + "=" + value);
    return;
  }
  size_t eq = text.find('=');
  // Exactly one '=' after the name, as in DOS: "SET X=a=b" is refused, not half-made.
  if (eq == std::string_view::npos || eq == 0 || text.find('=', eq + 1) != std::string_view::npos) {
    s.console.error(msg::kSyntaxError);
    return;
  }
  s.setVariable(dos::upperCase(text.substr(0, eq)), text.substr(eq + 1));
}

void path(Session& s, const Invocation& call) {
  std::string_view tail = call.tail;
  std::string value = trimDelimiters(tail);
  // ';' is also a delimiter, so "PATH ;" (DOS's way to clear the path) trims to nothing.
  bool clear = value.empty() && tail.find(';') != std::string_view::npos;
  if (value.empty() && !clear) {
    std::optional<std::string> now = s.env.get("PATH");
    s.console.nameLine(now ? "PATH=" + *now : msg::kNoPath);
  } else if (clear || value == ";") {
    s.setVariable("PATH", "");
  } else {
    s.setVariable("PATH", dos::upperCase(value));
  }
}

void prompt(Session& s, const Invocation& call) {
  s.setVariable("PROMPT", skipDelimiters(call.tail));
}

}  // namespace cmd::builtins

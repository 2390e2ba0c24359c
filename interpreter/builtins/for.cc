// FOR %V IN (set) DO command: the command once for each item, each time a line of its own (its
// redirections its own too: "DO ECHO %V > LAST.TXT" leaves the last item there, as in DOS).
#include <functional>

#include "commands.h"
#include "console.h"
#include "doslib/wildcard.h"
#include "file_helpers.h"
#include "interrupt.h"
#include "messages.h"
#include "prompt.h"

namespace cmd::builtins {

namespace {

// FOR's set, one item at a time: each element, a wildcard one as the names of the files it
// matches in the folder's own order, never all held at once. `visit` returns false to stop.
void forEachItem(const dos::System& system, std::string_view set,
                 const std::function<bool(const std::string&)>& visit) {
  for (std::string& element : batchArguments(set)) {
    if (!dos::hasWildcards(element)) {
      if (!visit(element)) return;
      continue;
    }
    std::string_view base = dos::baseName(element);
    std::string folder = element.substr(0, element.size() - base.size());
    bool go_on = true;
    system.forEachEntry(element, 0, [&](const dos::DirEntry& e) {
      if (e.attributes & dos::kDirectory) return true;
      // The DOS name, an alias for a name DOS cannot hold: every command reaches it again.
      go_on = visit(folder + e.name);
      return go_on;
    });
    if (!go_on) return;
  }
}

// The body with every %V of the loop replaced by the item.
std::string withItem(const ForLoop& loop, const std::string& item) {
  std::string line;
  const std::string& body = loop.body;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body.compare(i, loop.variable.size(), loop.variable) == 0) {
      line += item;
      i += loop.variable.size() - 1;
    } else {
      line += body[i];
    }
  }
  return line;
}

}  // namespace

void forLoop(Session& s, const Invocation& call) {
  const Command& c = call.command;
  if (c.syntax_error) {
    s.console.error(msg::kSyntaxError);
    return;
  }
  const ForLoop& loop = c.loop;
  std::string_view body = loop.body;
  std::string first = takeWord(body);
  first = first.substr(0, first.find_first_of(".\\/"));
  if (s.in_for || dos::upperCase(first) == "FOR") {
    s.console.error(msg::kForCannotBeNested);
    return;
  }
  s.in_for = true;
  forEachItem(s.system, loop.set, [&](const std::string& item) {
    if (interruptPending() || s.exit_requested) return false;
    std::string line = withItem(loop, item);
    // With ECHO ON each command is shown after the prompt, as the lines of a batch file are.
    if (s.echo && !loop.hidden) {
      s.console.write("\r\n");
      writePrompt(s);
      s.console.nameLine(line);
    }
    s.executive->runText(line);
    return true;
  });
  s.in_for = false;
}

}  // namespace cmd::builtins

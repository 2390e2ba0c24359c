// TYPE: one file's text on the console.
#include <unistd.h>

#include "commands.h"
#include "common.h"
#include "doslib/wildcard.h"
#include "messages.h"

namespace cmd::builtins {

void type(Session& s, const Invocation& call) {
  if (!oneName(s, call.args.words)) return;
  const std::string& name = call.args.words[0];
  if (dos::hasWildcards(name)) {
    s.console.error(msg::kInvalidFilenameOrNotFound);
    return;
  }
  int fd = -1;
  int attributes = 0;
  if ((s.system.getAttributes(name, attributes) == 0 && (attributes & dos::kDirectory)) ||
      s.system.openRead(name, fd) != 0) {
    s.console.error(msg::kFileNotFound);
    return;
  }
  showText(s, fd);
  ::close(fd);
}

std::vector<std::string> typeReads(const Session& s, const Invocation& call) {
  std::vector<std::string> read;
  for (const std::string& name : call.args.words) {
    dos::ResolvedPath r;
    if (s.system.resolve(name, r) == 0 && r.exists) read.push_back(r.host_path);
  }
  return read;
}

}  // namespace cmd::builtins

// CTTY NUL ... CTTY CON: the console of the interpreter (its input, output and error output, and
// those of every program it starts) becomes the device named, and back. Batch files use it to
// hide what runs between; a batch file still reads its own lines. Only CON and NUL: a console
// on a printer or a serial line that is not there would lose the session.
#include <fcntl.h>
#include <unistd.h>

#include "commands.h"
#include "devices.h"
#include "messages.h"

namespace cmd::builtins {

void ctty(Session& s, const Invocation& call) {
  const std::vector<std::string>& words = call.args.words;
  if (words.empty()) {
    s.console.error(msg::kRequiredParameterMissing);
    return;
  }
  Device device = words.size() == 1 ? deviceOf(words[0]) : Device::kNone;
  if (device == Device::kCon) {
    for (int fd = 0; fd < 3; ++fd) {
      if (s.console_fds[fd] < 0) continue;
      ::dup2(s.console_fds[fd], fd);
      ::close(s.console_fds[fd]);
      s.console_fds[fd] = -1;
    }
    return;
  }
  if (device != Device::kNul) {
    s.console.error(msg::kInvalidDevice);
    return;
  }
  int nul = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nul < 0) return;
  for (int fd = 0; fd < 3; ++fd) {
    if (s.console_fds[fd] < 0) s.console_fds[fd] = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::dup2(nul, fd);
  }
  ::close(nul);
}

}  // namespace cmd::builtins

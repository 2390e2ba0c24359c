// Redirection of standard input and output for the length of one command, for built-ins and
// programs alike: the files are opened through the DOS personality and put on fds 0 and 1, and
// the previous ones come back when the scope ends.
#pragma once

#include <string>
#include <vector>

#include "doslib/system.h"
#include "parser.h"

namespace cmd {

// The host path of the file a redirection names, "" for a device (NUL, CON, PRN, AUX) or a name
// that does not resolve.
std::string redirectedFile(const dos::System& system, const Redirection& r);

class RedirectionScope {
 public:
  RedirectionScope(dos::System& system, const std::vector<Redirection>& redirections);
  ~RedirectionScope();
  RedirectionScope(const RedirectionScope&) = delete;
  RedirectionScope& operator=(const RedirectionScope&) = delete;

  // Empty when every redirection is in place, else DOS's message for the first that failed.
  const std::string& error() const { return error_; }

 private:
  bool apply(dos::System& system, const Redirection& r);
  void replace(int target_fd, int new_fd);

  int saved_in_ = -1;
  int saved_out_ = -1;
  std::string error_;
};

// Puts `fd` on standard input for the scope (a pipe's read end); takes ownership of `fd`.
class InputScope {
 public:
  explicit InputScope(int fd);
  ~InputScope();
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace cmd

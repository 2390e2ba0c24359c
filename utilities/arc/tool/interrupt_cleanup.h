// A half-written archive must not be left behind when the user breaks off with Ctrl-C or the
// process is told to end: while one of these lives, those signals remove the temporary file
// first and then end the program as the signal would have.
#pragma once

#include <string>

namespace arctool {

class RemoveOnInterrupt {
 public:
  explicit RemoveOnInterrupt(const std::string& host_path);
  ~RemoveOnInterrupt();  // the file is no longer ours to remove (renamed into place, or removed)
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

 private:
  long slot_ = -1;
};

}  // namespace arctool

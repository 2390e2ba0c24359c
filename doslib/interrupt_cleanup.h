// A half-written file (an archive in the making, an entry being extracted) must not be left
// behind when the user breaks off with Ctrl-C or the process is told to end: while one of these
// lives, those signals remove the file first and then end the program as the signal would have.
// The one guard every DOS utility uses.
#pragma once

#include <signal.h>

#include <string>

namespace dos {

class RemoveOnInterrupt {
 public:
  RemoveOnInterrupt() = default;  // guards nothing until arm()
  explicit RemoveOnInterrupt(const std::string& host_path) { arm(host_path); }
  ~RemoveOnInterrupt() { disarm(); }  // the file is no longer ours to remove
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

  // Guards `host_path` (a path of more than PATH_MAX bytes, or more files at once than the
  // handler has room for, cannot be guarded: false). Re-arming drops the earlier path.
  bool arm(const std::string& host_path);
  // Renamed into place or removed: no longer guarded.
  void disarm();

 private:
  long slot_ = -1;
};

// Keeps the handler installed while it lives, so that guarding many files one after another
// (an extraction) costs no system calls for each. With no file guarded the signals end the
// program as they would have.
class KeepInterruptHandler {
 public:
  KeepInterruptHandler();
  ~KeepInterruptHandler();
  KeepInterruptHandler(const KeepInterruptHandler&) = delete;
  KeepInterruptHandler& operator=(const KeepInterruptHandler&) = delete;
};

// Called first on a worker thread: the signals the guard handles go to the program's main thread
// only, where HoldInterrupts can hold them back (a signal taken on a worker in between creating a
// file and guarding it would leave the file behind). A thread begins with its creator's signal
// mask, so workers are started under a HoldInterrupts as well: until it runs this, a new worker
// could take a signal meant for the main thread.
void leaveInterruptsToMainThread();

// Holds the signals back while it lives, so that creating a file and guarding it (or renaming it
// into place and letting it go) happen as one step: a signal in between would leave the file.
class HoldInterrupts {
 public:
  HoldInterrupts();
  ~HoldInterrupts();
  HoldInterrupts(const HoldInterrupts&) = delete;
  HoldInterrupts& operator=(const HoldInterrupts&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace dos

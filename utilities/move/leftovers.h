// The temporary entries a move across file systems makes beside its target, named so that a
// later MOVE knows them: ".MOVE-<kind>-<id>-<target name>". A MOVE killed outright (SIGKILL, a
// power cut) leaves them; the next MOVE that works in that folder gives the old file its name
// back or removes what is only a spare copy, and says which.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace move {

enum class LeftoverKind {
  kCopy,  // the copy of a file (or link) on its way to the target name; the source is whole
  kOld,   // an existing target the user agreed to replace, set aside until the move is sure
};

// The name of a temporary entry for target name `target` (a host name); the id is this process's
// number and `attempt` ("4711.0"), counted up while a name is taken. The target's name is left
// out when the whole would be too long for the host.
std::string leftoverName(LeftoverKind kind, int attempt, std::string_view target);

struct Leftover {
  LeftoverKind kind = LeftoverKind::kCopy;
  std::string target;  // the target's host name; "" when the name did not fit
};

// True when `host_name` is such a temporary name; fills `out`.
bool parseLeftover(std::string_view host_name, Leftover& out);

struct Tidied {
  enum class Action {
    kRemovedCopy,  // a spare copy removed
    kRestored,     // an old file put back under its name
    kRemovedOld,   // an old file removed: its name holds the file that replaced it
    kKept,         // an old file whose name is unknown, left for the user to rename
    kFailed,       // the step failed; `error` says why
  };
  Action action = Action::kFailed;
  std::string leftover;  // host name of the temporary entry
  std::string target;    // host name it stood for ("" when unknown)
  int error = 0;
};

// A MOVE's hold on the folder it moves into. While one is held (shared), no other MOVE tidies
// that folder; tidying needs the folder to itself, so the temporary entries of a MOVE still at
// work are never taken for leftovers.
class FolderClaim {
 public:
  FolderClaim() = default;
  FolderClaim(const FolderClaim&) = delete;
  FolderClaim& operator=(const FolderClaim&) = delete;
  ~FolderClaim();

  // Tidies host folder `folder` when no other MOVE works there, then holds it while this one
  // does (`hold` false: lets go at once). What was tidied, in name order.
  std::vector<Tidied> claim(const std::string& folder, bool hold);

 private:
  int fd_ = -1;
};

}  // namespace move

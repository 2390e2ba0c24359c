// The machine's edges on the host: the DOS environment a genuine program gets from the process
// environment COMMAND.COM hands over, and the host programs (ours, COMMAND.COM, the host's) that
// a genuine program starts with EXEC.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "doslib/system.h"
#include "machine/kernel.h"

namespace machine {

// The program's DOS environment: the process environment in CP437 without the hand-over, PATH in
// DOS form (as COMMAND.COM handed it over in TALLYFORGE_PATH, else the DOS programs' drive),
// COMSPEC naming our COMMAND.COM unless set.
DosEnvironment dosEnvironment(char** environ_list, const dos::System& system,
                              const std::string& dos_programs_dir);

class HostPrograms : public HostLauncher {
 public:
  HostPrograms(dos::System& system, char** environ_list);
  int run(const std::string& host_path, bool ours, std::string_view tail_cp437,
          const DosEnvironment& env, int& error) override;

 private:
  dos::System& system_;
  std::map<std::string, std::string> host_env_;
};

}  // namespace machine

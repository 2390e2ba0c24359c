#include "session.h"

#include "messages.h"

namespace cmd {

void Session::setVariable(std::string_view name, std::string_view value) {
  if (!env.set(name, value)) console.error(msg::kOutOfEnvironment);
}

void Session::endBatches(size_t keep) {
  while (batches.size() > keep) {
    echo = batches.back().caller_echo;  // each level gets its own ECHO state back
    batches.pop_back();
  }
}

std::optional<Program> Session::findProgramFor(std::string_view word) const {
  return findProgram(system, word, env.get("PATH").value_or(""), settings.host_dirs);
}

}  // namespace cmd

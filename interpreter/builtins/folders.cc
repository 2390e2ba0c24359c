// CD, MD and RD: the current directory of a drive, and making and removing folders.
#include "commands.h"
#include "common.h"
#include "doslib/wildcard.h"
#include "messages.h"

namespace cmd::builtins {

void cd(Session& s, const Invocation& call) {
  const std::vector<std::string>& words = call.args.words;
  if (words.size() > 1) {
    s.console.error(msg::kTooManyParameters);
    return;
  }
  // "CD" and "CD D:" show the directory.
  if (words.empty() || (words[0].size() == 2 && words[0][1] == ':')) {
    char letter = words.empty() ? s.system.currentDrive() : dos::upperCase(words[0])[0];
    std::string directory;
    if (s.system.currentDirectory(letter, directory) != 0) {
      s.console.error(msg::kInvalidDrive);
      return;
    }
    s.console.nameLine(std::string(1, letter) + ":\\" + directory);
    return;
  }
  int err = s.system.changeDirectory(words[0]);
  if (err == dos::kInvalidDrive) {
    s.console.error(msg::kInvalidDrive);
  } else if (err != 0) {
    s.console.error(msg::kInvalidDirectory);
  }
}

void md(Session& s, const Invocation& call) {
  if (!oneName(s, call.args.words)) return;
  int err = s.system.makeDirectory(call.args.words[0]);
  if (err == dos::kInvalidDrive) {
    s.console.error(msg::kInvalidDrive);
  } else if (err != 0) {
    s.console.error(msg::kUnableToCreateDirectory);
  }
}

void rd(Session& s, const Invocation& call) {
  if (!oneName(s, call.args.words)) return;
  const std::string& name = call.args.words[0];
  int err = s.system.removeDirectory(name);
  if (err == dos::kInvalidDrive) {
    s.console.error(msg::kInvalidDrive);
  } else if (err == dos::kCurrentDirectory) {
    s.console.error(msg::kRemoveCurrentDirectory + name);
  } else if (err != 0) {
    s.console.error(msg::kRdFailure1);
    s.console.error(msg::kRdFailure2);
  }
}

}  // namespace cmd::builtins

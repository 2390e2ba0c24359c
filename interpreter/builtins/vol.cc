// VOL: a drive's label and serial number.
#include "commands.h"
#include "dir_format.h"
#include "doslib/volume_label.h"
#include "doslib/wildcard.h"
#include "messages.h"

namespace cmd::builtins {

void vol(Session& s, const Invocation& call) {
  const std::vector<std::string>& words = call.args.words;
  char drive = s.system.currentDrive();
  if (!words.empty()) {
    if (words[0].size() != 2 || words[0][1] != ':' || words.size() > 1) {
      s.console.error(msg::kInvalidParameter);
      return;
    }
    drive = dos::upperCase(words[0])[0];
  }
  if (!s.system.drives().isMapped(drive)) {
    s.console.error(msg::kInvalidDrive);
    return;
  }
  const std::string root = s.system.drives().root(drive);
  s.console.write("\r\n");
  s.console.line(volumeLine(drive, dos::volumeLabel(root)));
  std::string serial = dos::volumeSerialNumber(root);
  if (!serial.empty()) s.console.line(std::string(msg::kSerialNumber) + serial);
}

}  // namespace cmd::builtins

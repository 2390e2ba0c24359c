#include "tests/support/host_names.h"

#include "doslib/dos_name.h"

namespace tf::support {

const std::vector<HostName>& awkwardHostNames() {
  static const std::vector<HostName> names = [] {
    const std::string meeting = "Meeting notes 2026.txt";
    std::vector<std::string> hosts = {meeting,
                                      dos::aliasOf(meeting),  // takes the alias from it
                                      "archive.tar.gz",
                                      ".profile",
                                      "readme.txt",
                                      "NOTES.TXT",
                                      "notes.txt",
                                      "caf\xC3\xA9.txt",
                                      "\xE6\x97\xA5\xE6\x9C\xAC.txt"};
    const dos::FolderNames table(hosts);
    std::vector<HostName> out;
    for (size_t i = 0; i < table.size(); ++i) {
      out.push_back({table.hostName(i), table.dosName(i), table.hostName(i).front() == '.'});
    }
    return out;
  }();
  return names;
}

}  // namespace tf::support

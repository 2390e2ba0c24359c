// The archive member lister over the real drives: the DOS path is resolved through the drive map
// and the archive read with the formats' own libraries.
#pragma once

#include "archive/archive_members.h"
#include "doslib/system.h"

namespace tf {

class HostArchiveMembers : public ArchiveMembers {
 public:
  explicit HostArchiveMembers(dos::System& system) : system_(system) {}
  std::optional<std::vector<std::string>> memberNames(std::string_view dos_path) override;
  bool holdsCopyOf(std::string_view archive_dos_path, std::string_view file_dos_path) override;

 private:
  dos::System& system_;
};

}  // namespace tf

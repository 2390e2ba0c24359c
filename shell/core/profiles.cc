#include "core/profiles.h"

#include <array>

namespace tf {
namespace {

struct MethodProfile {
  std::string_view answer;  // what the user types to choose it
  ArchiverProfile profile;
};

// Every command prefix ends in exactly one blank: the operations append their arguments to it
// directly. LZH's uncompress program is lower case with a blank, and its method name is LHARC.
const std::array<MethodProfile, 3> kMethods = {{
    {"ZIP",
     {"PKZIP ", "PKUNZIP ", "PKUNZIP -v ", "PKUNZIP -t ", "PKUNZIP", "PKZIP", "ZIP", "Zip2EXE "}},
    {"ARC", {"PKPAK -a ", "PKUNPAK ", "PKUNPAK -v ", "PKUNPAK -t ", "PKUNPAK", "PKPAK", "ARC", ""}},
    {"LZH",
     {"LHARC a ", "LHARC x ", "LHARC l ", "LHARC t ", "lharc ", "LHARC", "LHARC", "LHARC s /x "}},
}};

const ArchiverProfile kStartUp = {"PKZIP ",  "PKUNZIP ", "PKUNZIP -v ", "PKUNZIP -t ",
                                  "PKUNZIP", "PKZIP",    "ZIP",         "ZIP2EXE "};

}  // namespace

const ArchiverProfile& startUpProfile() { return kStartUp; }

std::optional<ArchiverProfile> profileForMethod(std::string_view method) {
  for (const MethodProfile& entry : kMethods) {
    if (entry.answer == method) return entry.profile;
  }
  return std::nullopt;
}

}  // namespace tf

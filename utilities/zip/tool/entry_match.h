// Choosing archive entries by DOS file specs.
#pragma once

#include <string>
#include <vector>

#include "utilities/zip/format/archive.h"

namespace zipkit::tool {

// Positions of the entries named by `specs` (CP437 DOS specs with wildcards, matched without
// regard to case): against the whole stored path when a spec names a folder ('\' or '/'),
// else against the name's last part. Every entry when `specs` is empty.
std::vector<size_t> matchEntries(const Archive& archive, const std::vector<std::string>& specs);

}  // namespace zipkit::tool

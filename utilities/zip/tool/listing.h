// The verbose listing of an archive in PKUNZIP's column layout.
#pragma once

#include <string>
#include <vector>

#include "utilities/zip/format/archive.h"

namespace zipkit::tool {

// Heading, one line per chosen entry (names through util::printableName), rule and totals.
std::vector<std::string> verboseListing(const Archive& archive, const std::vector<size_t>& chosen);

// The saving in percent, as the Ratio column shows it (0 for empty entries).
int savingPercent(uint64_t size, uint64_t compressed_size);

}  // namespace zipkit::tool

// The files the built-ins that read files will read, found before they run, so that a
// redirection onto one of them is refused before it empties the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "doslib/system.h"

namespace cmd {

// TYPE's file, and COPY's sources (wildcards and folders as the files they name), as host paths.
std::vector<std::string> typeReads(const dos::System& system, std::string_view tail);
std::vector<std::string> copyReads(const dos::System& system, std::string_view tail);

}  // namespace cmd

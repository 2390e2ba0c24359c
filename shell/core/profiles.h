// The archiver profiles of the three compression methods, and the start-up profile.
#pragma once

#include <optional>
#include <string_view>

#include "core/archiver_profile.h"

namespace tf {

// The profile in force when the program starts: ZIP, but with the self-extract command in
// upper case ("ZIP2EXE "), as the program always started.
const ArchiverProfile& startUpProfile();

// The profile of a method by the name the user types for it, in upper case: "ZIP", "ARC" or
// "LZH". nullopt for any other text.
std::optional<ArchiverProfile> profileForMethod(std::string_view method);

}  // namespace tf

// Self-extracting programs: our native stub with a ZIP archive joined after it. Every offset
// in the archive's central directory is moved by the stub's length, so that the result is a
// well-formed ZIP counted from its first byte (what unzip, libzip and the stub itself expect).
#pragma once

#include <string>

namespace zipkit {

// Writes stub + archive to `fd` (an empty file). False with `error` set.
bool writeSelfExtractor(int fd, const std::string& stub_path, const std::string& archive_path,
                        std::string& error);

}  // namespace zipkit

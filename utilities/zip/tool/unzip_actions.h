// What PKUNZIP and the self-extractor do with an open archive, with their messages on stdout.
#pragma once

#include <string>
#include <vector>

#include "doslib/system.h"
#include "utilities/zip/format/archive.h"
#include "utilities/zip/format/extract.h"

namespace zipkit::tool {

// `program` starts each error message ("PKUNZIP: ...").
int listArchive(const Archive& archive, const std::vector<size_t>& chosen);
int testArchive(const Archive& archive, const std::vector<size_t>& chosen,
                const std::string& program);
int extractArchive(const Archive& archive, const std::vector<size_t>& chosen,
                   const std::string& target_host_dir, const ExtractOptions& options,
                   const std::string& program);

// The message and exit status for an archive that would not open.
int reportOpenError(OpenError error, const std::string& shown_name, const std::string& detail,
                    const std::string& program);

// A self-extracting program: the archive follows a stub, so the file does not open with a
// ZIP signature. Rewriting it would drop the stub; wrapping it again would nest two.
bool isSelfExtractor(const std::string& host_path);

// Makes a DOS folder and the missing ones above it; 0 or a DOS error.
int makeDosFolders(dos::System& system, const std::string& path);

// Writes a line to stdout at once (progress must show while the work goes on).
void say(const std::string& line);

}  // namespace zipkit::tool

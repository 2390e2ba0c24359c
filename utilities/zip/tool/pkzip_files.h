// The files a PKZIP command line names: DOS file specs with wildcards, resolved through the DOS
// personality (drives, case-insensitive names), optionally through every folder below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "doslib/system.h"

namespace zipkit::tool {

struct FoundFile {
  std::string name;       // the entry name to store: '/' separated, host (UTF-8) case as stored
  std::string host_path;  // where to read it
  int64_t mtime = 0;
};

struct GatherOptions {
  bool recurse = false;      // -r: the file spec's name pattern in every folder below too
  bool store_paths = false;  // -p: keep the folders below the file spec's folder in the names
};

// Appends the files matching `spec` to `found`, skipping names already there and the file
// `exclude_host_path` (the archive itself). A different file whose entry name is already taken
// is left out, its DOS path added to `name_taken`. Returns a DOS error (0; 3 path not found; 15).
int gatherFiles(const dos::System& system, const std::string& spec, const GatherOptions& options,
                const std::string& exclude_host_path, std::vector<FoundFile>& found,
                std::vector<std::string>* name_taken = nullptr);

}  // namespace zipkit::tool

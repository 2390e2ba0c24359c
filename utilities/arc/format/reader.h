// ARC archives through the reader interface every archiver shares.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "utilities/common/archive_reader.h"
#include "utilities/common/archive_source.h"

namespace arc {

// The ARC archive in `archive` from `start` (past a program it is joined to). Null, with `why`
// filled in, when no ARC archive starts there; a damaged one is read up to its damage. The
// archive must outlive the reader.
std::unique_ptr<util::ArchiveReader> openReader(const util::ArchiveSource& archive, uint64_t start,
                                                std::string& why);

}  // namespace arc

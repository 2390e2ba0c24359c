// ZIP archives through the reader interface every archiver shares.
#pragma once

#include <memory>
#include <string>

#include "utilities/common/archive_reader.h"
#include "utilities/common/archive_source.h"

namespace zipkit {

// The ZIP archive in `archive` (past a stub joined in front of it, and padding after it). Null,
// with `why` filled in, when it is not one that can be read. The archive must outlive the
// reader.
std::unique_ptr<util::ArchiveReader> openReader(const util::ArchiveSource& archive,
                                                std::string& why);

}  // namespace zipkit

// LZH archives through the reader interface every archiver shares.
#pragma once

#include <memory>
#include <string>

#include "utilities/common/archive_reader.h"
#include "utilities/common/archive_source.h"

namespace lzh {

// The LZH archive in `archive`, found behind a self-extracting stub as LHARC finds it. Null,
// with `why` filled in, when it holds none; a damaged one is read up to its damage. The archive
// must outlive the reader.
std::unique_ptr<util::ArchiveReader> openReader(const util::ArchiveSource& archive,
                                                std::string& why);

}  // namespace lzh

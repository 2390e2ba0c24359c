// Where the archive of a self-extracting program starts: COPY /B joins it right after the
// stub's own bytes.
#pragma once

#include <cstddef>
#include <optional>

#include "utilities/arc/format/archive.h"

namespace arc::tool {

// Where the bytes of an ELF program end (the section-header table closes the file as the linker
// writes it, and as strip leaves it); 0 when `data` is not an ELF file we understand.
size_t elfEnd(const util::ArchiveSource& data);

// The start of the joined archive: an ARC header right where the program ends is taken as the
// archive even when it is damaged (so that an archive stored inside it is never taken for it);
// otherwise the first header after that point whose chain runs cleanly to the end marker.
std::optional<size_t> joinedArchiveStart(const util::ArchiveSource& data);

}  // namespace arc::tool

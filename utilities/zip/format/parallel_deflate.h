// Deflating one large file on several cores. The file is cut into blocks; each block is
// deflated on its own, primed with the last 32 KiB of the block before it, and ended with a
// sync flush (byte-aligned, not final) except the last. Joined in order, the pieces are one
// ordinary deflate stream, within a fraction of a percent of what one stream would give.
#pragma once

#include <string>

#include "deflate_file.h"

namespace zipkit {

StreamResult deflateParallel(const std::string& host_path, int level, int threads,
                             const Sink& sink);

}  // namespace zipkit

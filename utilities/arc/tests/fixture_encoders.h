// Writers for the methods we only read (1, 4, 5, 6, 7), so that tests can make entries of every
// kind without keeping binary fixtures. Test use only: the archiver never writes these.
#pragma once

#include <string>

#include "utilities/arc/format/archive.h"

namespace arc::testing {

util::Bytes squeeze(util::ByteView data);                // method 4
util::Bytes crunchOld(util::ByteView data, int method);  // methods 5, 6, 7
util::Bytes encodeFor(int method,
                      util::ByteView data);  // any readable method (1 and 2 alike: stored)

// A whole archive with one entry per (name, method), all holding `data`.
util::Bytes archiveOf(const std::vector<std::pair<std::string, int>>& entries, util::ByteView data);

// util::Bytes of a string, for payloads written in the source.
inline util::ByteView view(const std::string& text) {
  return util::ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace arc::testing

// Whole archives: finding the members, unpacking one, packing one. Results, never messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "encoder.h"
#include "header.h"

namespace lzh {

struct ArchiveScan {
  std::vector<Header> members;
  size_t start = 0;         // offset of the first header (past a self-extracting stub)
  size_t end = 0;           // offset just past the last member read
  std::string error;        // set when a damaged header or a short file ended the scan
  bool found = false;       // an archive was recognised at all
};

// Reads every header. An archive behind a stub (a self-extracting program) is found by its
// first header whose checksum verifies.
ArchiveScan scanArchive(const uint8_t* data, size_t size);

enum class UnpackStatus { kOk, kUnknownMethod, kBadData, kCrcError };

// Decodes one member into `out` (resized to its original size) and checks its CRC.
// `error` says what went wrong for kBadData.
UnpackStatus unpackMember(const uint8_t* data, size_t size, const Header& member,
                          std::string& out, std::string& error);

struct PackOptions {
  int header_level = 1;
  EncoderOptions encoder;
};

// Appends one member for `content` to `out`: -lh5- (or the method of options.encoder), or
// -lh0- when compression does not pay. `meta` gives path, time and attributes; the method,
// sizes and CRC are filled in. False with `error` when the header cannot hold the member.
// `written`, when given, receives the header as written.
bool packMember(Header meta, const uint8_t* content, size_t size, const PackOptions& options,
                std::string& out, std::string& error, Header* written = nullptr);

// Appends a folder entry (-lhd-) for `meta.path` (which ends without '\').
bool packFolder(Header meta, const PackOptions& options, std::string& out, std::string& error);

}  // namespace lzh

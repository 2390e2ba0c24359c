// Whole archives: finding the members, unpacking one, packing one. Results, never messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "utilities/common/archive_source.h"
#include "utilities/common/byte_reader.h"
#include "utilities/lzh/format/encoder.h"
#include "utilities/lzh/format/header.h"
#include "utilities/lzh/format/member_output.h"

namespace lzh {

struct ArchiveScan {
  std::vector<Header> members;
  uint64_t start = 0;  // offset of the first header (past a self-extracting stub)
  uint64_t end = 0;    // offset just past the last member read
  std::string error;   // set when a damaged header or a short file ended the scan
  bool found = false;  // an archive was recognised at all
  // The archive ends inside a header after its last member ("truncated header"): every member
  // listed is whole, as when an archive is cut short on its way. lhasa and jlha read such an
  // archive without a word; it is worth a note, not a failure.
  bool ends_in_header = false;
  // What is wrong, for messages ("" when nothing is).
  std::string damage() const {
    return ends_in_header ? "truncated header after the last member" : error;
  }
};

// Reads every header of the archive's bytes [begin, end), a header at a time: offsets in the
// result are the archive's. An archive behind a stub (a self-extracting program) is found by its
// first header whose checksum verifies. A read error ends the scan with `error` set.
ArchiveScan scanArchive(const util::ArchiveSource& archive, uint64_t begin = 0,
                        uint64_t end = UINT64_MAX);
// The same for an archive in memory.
ArchiveScan scanArchive(const uint8_t* data, size_t size);

enum class UnpackStatus { kOk, kUnknownMethod, kBadData, kCrcError };

// Decodes one member from `in` (its packed data) into `out` and checks its CRC. `error` says
// what went wrong for kBadData ("output refused" when `out` would take no more).
UnpackStatus unpackMember(const Header& member, util::ByteReader& in, util::ByteSink& out,
                          std::string& error);

// The same for an archive held in memory (tests, the fuzz target); `out` receives the data.
UnpackStatus unpackMember(const uint8_t* data, size_t size, const Header& member, std::string& out,
                          std::string& error);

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

// The same for content read as a stream (`size` bytes, a file's length), written to `out` with
// memory bounded whatever the size. `open_content` gives the content from its start: once for
// compressing, and again when it is to be stored instead. False with `error` when the header
// cannot hold the member, the content cannot be read or is not `size` bytes long, or `out`
// fails (its own error then says why); `out` is then cut back to where the member began.
bool packMemberStream(Header meta, uint64_t size,
                      const std::function<std::unique_ptr<util::ByteSource>()>& open_content,
                      const PackOptions& options, MemberOutput& out, std::string& error,
                      Header* written = nullptr);

// Appends a folder entry (-lhd-) for `meta.path` (which ends without '\').
bool packFolder(Header meta, const PackOptions& options, std::string& out, std::string& error);

}  // namespace lzh

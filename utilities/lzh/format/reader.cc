#include "utilities/lzh/format/reader.h"

#include <algorithm>

#include "utilities/lzh/format/archive.h"

namespace lzh {
namespace {

class LzhReader : public util::ArchiveReader {
 public:
  LzhReader(const util::ArchiveSource& archive, ArchiveScan scan)
      : archive_(archive), scan_(std::move(scan)), damage_(scan_.damage()) {
    for (const Header& header : scan_.members) {
      util::Member member;
      member.path = header.hostPath();
      std::replace(member.path.begin(), member.path.end(), '\\', '/');
      member.size = header.original_size;
      member.packed_size = header.packed_size;
      member.folder = header.isDirectory();
      member.index = members_.size();
      members_.push_back(std::move(member));
    }
  }

  const std::vector<util::Member>& members() const override { return members_; }
  const std::string& damage() const override { return damage_; }

  util::UnpackResult unpack(const util::Member& member, util::ByteSink& sink) const override {
    const Header& header = scan_.members.at(member.index);
    util::ByteReader in(archive_, header.data_offset, header.packed_size);
    std::string error;
    switch (unpackMember(header, in, sink, error)) {
      case UnpackStatus::kOk:
        return {};
      case UnpackStatus::kUnknownMethod:
        return {util::UnpackStatus::kUnsupported, "method " + header.method};
      case UnpackStatus::kCrcError:
        return {util::UnpackStatus::kDamaged, "CRC error"};
      case UnpackStatus::kBadData:
        if (error == "output refused") return {util::UnpackStatus::kWriteFailed, ""};
        return {util::UnpackStatus::kDamaged, in.readFailed() ? "read error" : error};
    }
    return {};
  }

 private:
  const util::ArchiveSource& archive_;
  ArchiveScan scan_;
  std::string damage_;
  std::vector<util::Member> members_;
};

}  // namespace

std::unique_ptr<util::ArchiveReader> openReader(const util::ArchiveSource& archive,
                                                std::string& why) {
  ArchiveScan scan = scanArchive(archive);
  if (!scan.found) {
    why = scan.error.empty() ? "not an LZH archive" : scan.error;
    return nullptr;
  }
  return std::make_unique<LzhReader>(archive, std::move(scan));
}

}  // namespace lzh

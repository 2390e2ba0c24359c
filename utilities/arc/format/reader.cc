#include "utilities/arc/format/reader.h"

#include "doslib/cp437.h"
#include "utilities/arc/format/archive.h"
#include "utilities/arc/format/method.h"

namespace arc {
namespace {

class ArcReader : public util::ArchiveReader {
 public:
  ArcReader(const util::ArchiveSource& archive, ArchiveIndex index)
      : archive_(archive), index_(std::move(index)) {
    for (const Entry& entry : index_.entries) {
      util::Member member;
      member.path = dos::dosNameToHost(entry.header.name);  // ARC keeps 8.3 names, no folders
      member.size = entry.header.original_size;
      member.packed_size = entry.header.packed_size;
      member.index = members_.size();
      members_.push_back(std::move(member));
    }
    damage_ = describeProblem(index_);
  }

  const std::vector<util::Member>& members() const override { return members_; }
  const std::string& damage() const override { return damage_; }

  util::UnpackResult unpack(const util::Member& member, util::ByteSink& sink) const override {
    const Entry& entry = index_.entries.at(member.index);
    const DecodeResult result = decodeEntry(entry, archive_, &sink);
    switch (result.status) {
      case DecodeStatus::kOk:
        return {};
      case DecodeStatus::kUnknownMethod:
        return {util::UnpackStatus::kUnsupported, "method " + methodName(entry.header.method)};
      case DecodeStatus::kDamaged:
        return {util::UnpackStatus::kDamaged, result.detail};
      case DecodeStatus::kCrcError:
        return {util::UnpackStatus::kDamaged, "CRC error"};
      case DecodeStatus::kLengthError:
        return {util::UnpackStatus::kDamaged, "length error"};
      case DecodeStatus::kWriteError:
        return {util::UnpackStatus::kWriteFailed, ""};
    }
    return {};
  }

 private:
  const util::ArchiveSource& archive_;
  ArchiveIndex index_;
  std::vector<util::Member> members_;
  std::string damage_;
};

}  // namespace

std::unique_ptr<util::ArchiveReader> openReader(const util::ArchiveSource& archive, uint64_t start,
                                                std::string& why) {
  ArchiveIndex index = scanArchive(archive, static_cast<size_t>(start));
  if (index.problem == ArchiveProblem::kNotArc) {
    why = "not an ARC archive";
    return nullptr;
  }
  return std::make_unique<ArcReader>(archive, std::move(index));
}

}  // namespace arc

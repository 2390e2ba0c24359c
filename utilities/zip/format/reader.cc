#include "reader.h"

#include <algorithm>

#include "archive.h"

namespace zipkit {
namespace {

class ZipReader : public util::ArchiveReader {
 public:
  explicit ZipReader(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {
    for (const ArchiveEntry& entry : archive_->entries()) {
      util::Member member;
      member.path = entry.name;
      std::replace(member.path.begin(), member.path.end(), '\\', '/');  // as DOS archivers wrote
      member.size = entry.size;
      member.packed_size = entry.compressed_size;
      member.folder = entry.isFolder();
      member.index = members_.size();
      members_.push_back(std::move(member));
    }
  }

  const std::vector<util::Member>& members() const override { return members_; }
  const std::string& damage() const override { return damage_; }

  util::UnpackResult unpack(const util::Member& member, util::ByteSink& sink) const override {
    if (std::string why = archive_->whyUnreadable(member.index); !why.empty()) {
      return {util::UnpackStatus::kUnsupported, why};
    }
    std::string error;
    switch (archive_->read(archive_->entries().at(member.index).index, sink, error)) {
      case Archive::ReadStatus::kOk:
        return {};
      case Archive::ReadStatus::kDamaged:
        return {util::UnpackStatus::kDamaged, error};
      case Archive::ReadStatus::kSinkFailed:
        return {util::UnpackStatus::kWriteFailed, ""};
    }
    return {};
  }

 private:
  std::unique_ptr<Archive> archive_;
  std::vector<util::Member> members_;
  std::string damage_;  // libzip reads the whole directory or refuses the archive
};

}  // namespace

std::unique_ptr<util::ArchiveReader> openReader(const util::ArchiveSource& archive,
                                                std::string& why) {
  auto opened = std::make_unique<Archive>();
  if (opened->open(archive, why) != OpenError::kNone) return nullptr;
  return std::make_unique<ZipReader>(std::move(opened));
}

}  // namespace zipkit

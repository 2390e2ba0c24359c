#include "extract.h"

#include <cerrno>
#include <cstring>

#include "utilities/common/extract_writer.h"
#include "utilities/common/safe_path.h"
#include "utilities/zip/format/whole_entries.h"
#include "utilities/zip/format/window.h"

namespace zipkit {
namespace {

bool isDiskFull(int err) { return err == ENOSPC || err == EFBIG || err == EDQUOT; }

std::string lastComponent(const std::string& relative) {
  size_t slash = relative.rfind('/');
  return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// Why an entry is never written, or "" when it may be.
std::string refusal(const Archive& archive, size_t position) {
  const ArchiveEntry& entry = archive.entries()[position];
  if (entry.isLink()) return "symbolic link, not made";
  if (entry.isSpecial()) return "special file, not made";
  if (entry.isFolder()) return "";  // a folder named twice is made once
  if (entry.duplicate) return "a second entry of this name in the archive";
  return archive.whyUnreadable(position);
}

// Permissions of an extracted file as the archive has them (never set-user-id and the like).
mode_t fileMode(const ArchiveEntry& entry) {
  mode_t mode = entry.unixMode() & 0777;
  if (mode == 0) mode = (entry.dosAttributes() & 0x01) ? 0444 : 0666;
  return util::underUmask(mode);
}

// Whether every component of `name` is "." (or empty): "./", ".//./".
bool namesCurrentFolder(const std::string& name) {
  size_t from = 0;
  while (from <= name.size()) {
    size_t to = name.find_first_of("/\\", from);
    if (to == std::string::npos) to = name.size();
    std::string_view part(name.data() + from, to - from);
    if (!part.empty() && part != ".") return false;
    from = to + 1;
  }
  return true;
}

class Extractor {
 public:
  Extractor(const Archive& archive, const std::string& target, const ExtractOptions& options,
            ExtractEvents& events)
      : archive_(archive),
        events_(events),
        options_(options),
        writer_(target, writerOptions(options, events)) {}

  ExtractSummary run(const std::vector<size_t>& chosen) {
    WholeEntries whole(archive_, chosen);
    for (size_t n = 0; n < chosen.size(); ++n) {
      if (summary_.disk_full) break;
      one(archive_.entries()[chosen[n]], chosen[n], whole.take(n));
    }
    return summary_;
  }

 private:
  static util::WriterOptions writerOptions(const ExtractOptions& options, ExtractEvents& events) {
    util::WriterOptions w;
    w.replace_all = options.overwrite;
    w.ask_replace = [&events](const std::string& relative) {
      util::ReplaceChoice choice;
      switch (events.askOverwrite(relative, choice.new_name)) {
        case OverwriteAnswer::kYes:
          choice.answer = util::ReplaceAnswer::kYes;
          break;
        case OverwriteAnswer::kAll:
          choice.answer = util::ReplaceAnswer::kAll;
          break;
        case OverwriteAnswer::kRename:
          choice.answer = util::ReplaceAnswer::kRename;
          break;
        case OverwriteAnswer::kNo:
          choice.answer = util::ReplaceAnswer::kNo;
          break;
      }
      return choice;
    };
    return w;
  }

  // `whole`: the entry's data, decoded ahead and found sound, or nullptr.
  void one(const ArchiveEntry& entry, size_t position, const std::string* whole) {
    // A folder entry "./" (tar-minded writers add one) is the target folder itself.
    if (entry.isFolder() && namesCurrentFolder(entry.name)) return;
    util::CleanedName cleaned;
    std::string reason = refusal(archive_, position);
    if (reason.empty() && !util::cleanEntryName(entry.name, cleaned, reason)) {
      reason = "refused: " + reason;
    }
    if (!reason.empty()) {
      ++summary_.refused;
      events_.refused(entry, reason);
      return;
    }
    for (const std::string& note : cleaned.notes) events_.noted(entry, note);
    std::string relative = cleaned.relative;
    if (entry.isFolder()) {
      std::string error;
      if (options_.keep_paths && !writer_.makeFolder(relative, error)) {
        ++summary_.failed;
        events_.failed(entry, error);
      }
      return;
    }
    if (!options_.keep_paths) relative = lastComponent(relative);
    events_.starting(entry, relative);
    util::EntryFile file;
    std::string error;
    // A damaged entry must not destroy the good file it would replace: it is tested first.
    auto test = [&] {
      if (whole) return std::string();
      std::string problem = testEntry(archive_, position);
      return problem.empty() ? problem : problem + "; the existing file is kept";
    };
    switch (writer_.open(relative, file, error, test)) {
      case util::OpenResult::kReady:
        return writeData(entry, file, whole);
      case util::OpenResult::kSkipped:
        ++summary_.skipped;
        return;
      case util::OpenResult::kRefused:
        ++summary_.refused;
        break;
      case util::OpenResult::kFailed:
        ++summary_.failed;
        break;
      case util::OpenResult::kCheckFailed:
        ++(format::isMemoryRefusal(error) ? summary_.refused : summary_.damaged);
        break;
    }
    events_.failed(entry, error);
  }

  void writeData(const ArchiveEntry& entry, util::EntryFile& file, const std::string* whole) {
    std::string error;
    Archive::ReadStatus status = !whole ? archive_.read(entry.index, file, error)
                                 : file.write(whole->data(), whole->size())
                                     ? Archive::ReadStatus::kOk
                                     : Archive::ReadStatus::kSinkFailed;
    if (status == Archive::ReadStatus::kOk && file.commit(fileMode(entry), entry.mtime)) {
      ++summary_.extracted;
      return;
    }
    file.discard();  // a partial file is worse than none
    if (status == Archive::ReadStatus::kDamaged) {
      // An entry that needs more memory than allowed is refused, not damaged.
      ++(format::isMemoryRefusal(error) ? summary_.refused : summary_.damaged);
      events_.failed(entry, error);
    } else {
      ++summary_.failed;
      summary_.disk_full = isDiskFull(file.error());
      events_.failed(entry, summary_.disk_full ? "disk full" : std::strerror(file.error()));
    }
  }

  const Archive& archive_;
  ExtractEvents& events_;
  ExtractOptions options_;
  util::ExtractWriter writer_;
  ExtractSummary summary_;
};

}  // namespace

ExtractSummary extractEntries(const Archive& archive, const std::vector<size_t>& chosen,
                              const std::string& target_dir, const ExtractOptions& options,
                              ExtractEvents& events) {
  Extractor extractor(archive, target_dir, options, events);
  return extractor.run(chosen);
}

std::string testEntry(const Archive& archive, size_t position) {
  const ArchiveEntry& entry = archive.entries()[position];
  if (std::string why = archive.whyUnreadable(position); !why.empty()) return why;
  std::string error;
  util::DiscardSink discard;
  Archive::ReadStatus status = archive.read(entry.index, discard, error);
  return status == Archive::ReadStatus::kOk ? "" : error;
}

}  // namespace zipkit

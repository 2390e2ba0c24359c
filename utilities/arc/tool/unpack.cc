#include "unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "doslib/cp437.h"
#include "doslib/interrupt_cleanup.h"
#include "entry_names.h"
#include "listing.h"
#include "messages.h"
#include "utilities/arc/format/method.h"
#include "utilities/common/console_key.h"
#include "utilities/common/dos_time.h"
#include "utilities/common/extract_writer.h"
#include "utilities/common/safe_path.h"
#include "utilities/common/worker_pool.h"

namespace arc::tool {
namespace {

std::vector<const arc::Entry*> selected(const ArchiveFile& archive,
                                        const std::set<std::string>& specs) {
  std::vector<const arc::Entry*> entries;
  for (const arc::Entry& entry : archive.index.entries) {
    if (matchesAny(specs, entry.header.name)) entries.push_back(&entry);
  }
  return entries;
}

// Why an entry could not be decoded, or "" when it decoded cleanly.
std::string failureText(const arc::Entry& entry, const arc::DecodeResult& result) {
  switch (result.status) {
    case arc::DecodeStatus::kOk:
      return "";
    case arc::DecodeStatus::kUnknownMethod:
      return std::string(text::kUnknownMethod) + std::to_string(entry.header.method) + " (" +
             arc::methodName(entry.header.method) + "), skipped";
    case arc::DecodeStatus::kDamaged:
      return "damaged data: " + result.detail;
    case arc::DecodeStatus::kCrcError:
      return std::string(text::kCrcError);
    case arc::DecodeStatus::kLengthError:
      return std::string(text::kLengthError);
    case arc::DecodeStatus::kWriteError:
      return "write error";
  }
  return "";
}

void printSummary(int errors, std::ostream& out) {
  if (errors == 0) {
    printText(out, "No errors detected");
  } else {
    printText(out, std::to_string(errors) + (errors == 1 ? " error" : " errors") + " detected");
  }
}

// Asks whether to replace an existing file (`relative`, its host name); "A" answers yes for the
// rest of the run.
util::ReplaceChoice askOverwrite(const std::string& relative, std::istream& answers,
                                 std::ostream& out) {
  out << util::printableName(relative) << " already exists.  Overwrite (Y/N/A)? " << std::flush;
  // Only the real standard input can be the terminal; an answer stream handed in is read by lines.
  const int terminal_fd = &answers == &std::cin ? STDIN_FILENO : -1;
  const std::optional<std::string> answer = util::readAnswer(answers, out, terminal_fd);
  util::ReplaceChoice choice;
  if (!answer) {
    printText(out, "");
    return choice;
  }
  const char c = answer->empty()
                     ? 'N'
                     : static_cast<char>(std::toupper(static_cast<unsigned char>((*answer)[0])));
  if (c == 'A') choice.answer = util::ReplaceAnswer::kAll;
  if (c == 'Y') choice.answer = util::ReplaceAnswer::kYes;
  return choice;
}

// Entries up to this size are decoded ahead in memory; larger ones go through a temporary file
// when their turn comes, so memory stays bounded whatever sizes an archive claims. (Tests lower
// the limit through the environment to reach the second path with small files.)
uint64_t inMemoryLimit() {
  static const uint64_t limit = [] {
    const char* text = std::getenv("TALLYFORGE_ARC_IN_MEMORY");
    return text ? std::strtoull(text, nullptr, 10) : uint64_t{16} << 20;
  }();
  return limit;
}

bool inMemory(const arc::Entry* entry, bool keep_data) {
  return !keep_data || entry->header.original_size <= inMemoryLimit();
}

struct Decoded {
  arc::DecodeResult result;
  util::Bytes data;
  bool streamed = false;  // too large: decoded later, straight into its file
};

Decoded decodeToMemory(const ArchiveFile* archive, const arc::Entry* entry, bool keep_data) {
  dos::leaveInterruptsToMainThread();  // a worker thread of the decode queue
  Decoded decoded;
  if (!inMemory(entry, keep_data)) {
    decoded.streamed = true;
    return decoded;
  }
  if (keep_data) decoded.data.reserve(std::min<uint64_t>(entry->header.original_size, 1u << 26));
  util::BytesSink into(decoded.data);
  decoded.result = arc::decodeEntry(*entry, archive->source(), keep_data ? &into : nullptr);
  return decoded;
}

// Entries are decoded a few ahead on worker threads; the results are taken in archive order,
// so that messages, questions and files come in that order.
class DecodeQueue {
 public:
  DecodeQueue(const ArchiveFile& archive, const std::vector<const arc::Entry*>& entries,
              bool keep_data)
      : archive_(archive),
        entries_(entries),
        keep_data_(keep_data),
        futures_(entries.size()),
        window_(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8)) {}
  // Memory is bounded too: the entries ahead may hold this many decoded bytes together.
  static constexpr uint64_t kBytesAhead = 64u << 20;

  Decoded take(size_t index) {
    while (next_ < entries_.size() && next_ < index + window_ &&
           (next_ <= index || ahead_ + cost(entries_[next_]) <= kBytesAhead)) {
      const arc::Entry* entry = entries_[next_];
      futures_[next_] =
          pool_.submit([this, entry] { return decodeToMemory(&archive_, entry, keep_data_); });
      ahead_ += cost(entries_[next_]);
      ++next_;
    }
    ahead_ -= cost(entries_[index]);
    return futures_[index].get();
  }

 private:
  uint64_t cost(const arc::Entry* entry) const {
    return keep_data_ && inMemory(entry, keep_data_) ? entry->header.original_size : 0;
  }
  const ArchiveFile& archive_;
  const std::vector<const arc::Entry*>& entries_;
  bool keep_data_;
  std::vector<std::future<Decoded>> futures_;
  size_t window_;
  size_t next_ = 0;
  uint64_t ahead_ = 0;
  util::WorkerPool pool_{window_};  // last: it ends (waiting for its jobs) before the rest
};

enum class Written { kDone, kSkipped, kFailed, kDiskFull, kDamaged };

// Writes an entry through the shared writer: a temporary file beside the target, renamed into
// place only once complete. A large entry is decoded straight into it and its CRC checked before
// the rename, so a damaged entry never spoils a good file; one decoded in memory is copied.
Written writeEntryFile(const ArchiveFile& archive, const arc::Entry& entry, const Decoded& decoded,
                       util::ExtractWriter& writer, std::ostream& out, std::string& why) {
  const std::string& name = entry.header.name;
  util::CleanedName cleaned;
  if (!util::cleanEntryName(dos::dosNameToHost(name), cleaned, why)) {
    why = "refused: " + why;
    return Written::kFailed;
  }
  for (const std::string& note : cleaned.notes) printText(out, "  " + name + "  " + note);
  util::EntryFile file;
  switch (writer.open(cleaned.relative, file, why)) {
    case util::OpenResult::kReady:
      break;
    case util::OpenResult::kSkipped:
      return Written::kSkipped;
    default:
      return Written::kFailed;
  }
  bool written = true;
  if (decoded.streamed) {
    const arc::DecodeResult result = arc::decodeEntry(entry, archive.source(), &file);
    why = file.error() != 0 ? "" : failureText(entry, result);
    written = why.empty() && file.error() == 0;
  } else {
    written = file.write(decoded.data.data(), decoded.data.size());
  }
  if (!why.empty()) {
    file.discard();
    why += ", not extracted";
    return Written::kDamaged;
  }
  const time_t when = util::fromDosTime({entry.header.date, entry.header.time}).value_or(-1);
  if (written && file.commit(util::underUmask(0666), when)) return Written::kDone;
  file.discard();  // a file cut short by a full disk is worth nothing
  why = std::string("cannot write: ") + std::strerror(file.error());
  return file.error() == ENOSPC ? Written::kDiskFull : Written::kFailed;
}

}  // namespace

int listEntries(const ArchiveFile& archive, const std::set<std::string>& specs, std::ostream& out) {
  const std::vector<const arc::Entry*> entries = selected(archive, specs);
  if (entries.empty()) {
    printText(out, std::string(text::kNoMatch));
    return kExitNothing;
  }
  printText(out, "Archive:  " + archive.dos_name);
  printText(out, "");
  for (const std::string& line : listingLines(entries)) printText(out, line);
  return kExitOk;
}

int testEntries(const ArchiveFile& archive, const std::set<std::string>& specs, std::ostream& out) {
  const std::vector<const arc::Entry*> entries = selected(archive, specs);
  if (entries.empty()) {
    printText(out, std::string(text::kNoMatch));
    return kExitNothing;
  }
  printText(out, "Testing " + archive.dos_name);
  int errors = 0;
  DecodeQueue queue(archive, entries, false);
  for (size_t i = 0; i < entries.size(); ++i) {
    const arc::Entry* entry = entries[i];
    const arc::DecodeResult result = queue.take(i).result;
    const std::string failure = failureText(*entry, result);
    printText(out, "  Testing: " + entry->header.name + "  " + (failure.empty() ? "OK" : failure));
    if (!failure.empty()) ++errors;
  }
  printSummary(errors, out);
  return errors == 0 ? kExitOk : kExitEntryErrors;
}

int extractEntries(const ArchiveFile& archive, ExtractOptions& options, std::istream& answers,
                   std::ostream& out) {
  const std::vector<const arc::Entry*> entries = selected(archive, options.specs);
  if (entries.empty()) {
    printText(out, std::string(text::kNoMatch));
    return kExitNothing;
  }
  printText(out, "Unpacking " + archive.dos_name);
  int errors = 0;
  util::WriterOptions writer_options;
  writer_options.replace_all = options.overwrite == Overwrite::kAll;
  writer_options.replace_none = options.overwrite == Overwrite::kNever;
  writer_options.ask_replace = [&answers, &out](const std::string& relative) {
    return askOverwrite(relative, answers, out);
  };
  util::ExtractWriter writer(options.target_host_dir, writer_options);
  DecodeQueue queue(archive, entries, true);
  for (size_t i = 0; i < entries.size(); ++i) {
    const arc::Entry* entry = entries[i];
    const std::string& name = entry->header.name;
    const Decoded decoded = queue.take(i);
    const arc::DecodeResult& result = decoded.result;
    if (const std::string failure = decoded.streamed ? "" : failureText(*entry, result);
        !failure.empty()) {
      printText(out,
                "  " + name + "  " + failure +
                    (result.status == arc::DecodeStatus::kUnknownMethod ? "" : ", not extracted"));
      ++errors;
      continue;
    }
    std::string why;
    switch (writeEntryFile(archive, *entry, decoded, writer, out, why)) {
      case Written::kDone:
        printText(out, "  Unpacking: " + name);
        break;
      case Written::kSkipped:
        printText(out, "  Skipped:   " + name);
        break;
      case Written::kFailed:
      case Written::kDamaged:
        printText(out, "  " + name + "  " + why);
        ++errors;
        break;
      case Written::kDiskFull:
        printText(out, "  " + name + "  " + std::string(text::kDiskFull) + ": " + why);
        return kExitWriteError;
    }
  }
  if (writer.replacesAll()) options.overwrite = Overwrite::kAll;
  if (errors > 0) printSummary(errors, out);
  return errors == 0 ? kExitOk : kExitEntryErrors;
}

}  // namespace arc::tool

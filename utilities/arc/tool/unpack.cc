#include "unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "cp437.h"
#include "entry_names.h"
#include "listing.h"
#include "messages.h"
#include "method.h"
#include "safe_path.h"

namespace arctool {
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
    case arc::DecodeStatus::kOk: return "";
    case arc::DecodeStatus::kUnknownMethod:
      return std::string(text::kUnknownMethod) + std::to_string(entry.header.method) + " (" +
             arc::methodName(entry.header.method) + "), skipped";
    case arc::DecodeStatus::kDamaged: return "damaged data: " + result.detail;
    case arc::DecodeStatus::kCrcError: return std::string(text::kCrcError);
    case arc::DecodeStatus::kLengthError: return std::string(text::kLengthError);
    case arc::DecodeStatus::kWriteError: return "write error";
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

bool writeAll(int fd, const arc::Bytes& data, int& err) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Asks whether to replace an existing file; "A" answers yes for the rest of the run.
bool askOverwrite(const std::string& name, ExtractOptions& options, std::istream& answers,
                  std::ostream& out) {
  if (options.overwrite == Overwrite::kAll) return true;
  if (options.overwrite == Overwrite::kNever) return false;
  printText(out, name + " already exists.  Overwrite (Y/N/A)? ", false);
  std::string answer;
  if (!std::getline(answers, answer)) {
    printText(out, "");
    return false;
  }
  const char c = answer.empty() ? 'N' : static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
  if (c == 'A') options.overwrite = Overwrite::kAll;
  return c == 'Y' || c == 'A';
}

struct Decoded {
  arc::DecodeResult result;
  arc::Bytes data;
};

Decoded decodeToMemory(const ArchiveFile* archive, const arc::Entry* entry, bool keep_data) {
  Decoded decoded;
  if (keep_data) decoded.data.reserve(std::min<uint64_t>(entry->header.original_size, 1u << 26));
  decoded.result = arc::decodeEntry(*entry, archive->bytes(), [&decoded, keep_data](const uint8_t* p, size_t n) {
    if (keep_data) decoded.data.insert(decoded.data.end(), p, p + n);
    return true;
  });
  return decoded;
}

// Entries are decoded a few ahead on worker threads; the results are taken in archive order,
// so that messages, questions and files come in that order.
class DecodeQueue {
 public:
  DecodeQueue(const ArchiveFile& archive, const std::vector<const arc::Entry*>& entries, bool keep_data)
      : archive_(archive), entries_(entries), keep_data_(keep_data), futures_(entries.size()),
        window_(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8)) {}
  // Memory is bounded too: the entries ahead may hold this many decoded bytes together.
  static constexpr uint64_t kBytesAhead = 256u << 20;

  Decoded take(size_t index) {
    while (next_ < entries_.size() && next_ < index + window_ &&
           (next_ <= index || ahead_ + entries_[next_]->header.original_size <= kBytesAhead)) {
      futures_[next_] = std::async(std::launch::async, decodeToMemory, &archive_, entries_[next_], keep_data_);
      ahead_ += entries_[next_]->header.original_size;
      ++next_;
    }
    ahead_ -= entries_[index]->header.original_size;
    return futures_[index].get();
  }

 private:
  const ArchiveFile& archive_;
  const std::vector<const arc::Entry*>& entries_;
  bool keep_data_;
  std::vector<std::future<Decoded>> futures_;
  size_t window_;
  size_t next_ = 0;
  uint64_t ahead_ = 0;
};

enum class Written { kDone, kSkipped, kFailed, kDiskFull };

// Creates the file below the target folder and writes it, keeping the entry's date and time.
Written writeEntryFile(const arc::Entry& entry, const arc::Bytes& data, ExtractOptions& options,
                       std::istream& answers, std::ostream& out, std::string& why) {
  const std::string& name = entry.header.name;
  std::string relative;
  if (!util::safeEntryPath(dos::dosNameToHost(name), relative, why)) {
    why = "refused: " + why;
    return Written::kFailed;
  }
  int fd = -1;
  util::CreateResult created = util::createBelow(options.target_host_dir, relative, false, fd, why);
  if (created == util::CreateResult::kExists) {
    if (!askOverwrite(name, options, answers, out)) return Written::kSkipped;
    created = util::createBelow(options.target_host_dir, relative, true, fd, why);
  }
  if (created != util::CreateResult::kCreated) return Written::kFailed;
  int err = 0;
  const bool ok = writeAll(fd, data, err);
  if (ok) {
    const time_t when = arc::fromDosTime(entry.header.date, entry.header.time);
    if (when != -1) {
      const struct timespec times[2] = {{when, 0}, {when, 0}};
      futimens(fd, times);
    }
  }
  if (close(fd) != 0 && ok) err = errno;
  if (ok && err == 0) return Written::kDone;
  // A file cut short by a full disk is worth nothing: do not leave it behind.
  unlink((options.target_host_dir + "/" + relative).c_str());
  why = std::string("cannot write: ") + std::strerror(err);
  return err == ENOSPC ? Written::kDiskFull : Written::kFailed;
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
  DecodeQueue queue(archive, entries, true);
  for (size_t i = 0; i < entries.size(); ++i) {
    const arc::Entry* entry = entries[i];
    const std::string& name = entry->header.name;
    const Decoded decoded = queue.take(i);
    const arc::DecodeResult& result = decoded.result;
    const arc::Bytes& data = decoded.data;
    if (const std::string failure = failureText(*entry, result); !failure.empty()) {
      printText(out, "  " + name + "  " + failure + (result.status == arc::DecodeStatus::kUnknownMethod ? "" : ", not extracted"));
      ++errors;
      continue;
    }
    std::string why;
    switch (writeEntryFile(*entry, data, options, answers, out, why)) {
      case Written::kDone: printText(out, "  Unpacking: " + name); break;
      case Written::kSkipped: printText(out, "  Skipped:   " + name); break;
      case Written::kFailed:
        printText(out, "  " + name + "  " + why);
        ++errors;
        break;
      case Written::kDiskFull:
        printText(out, "  " + name + "  " + std::string(text::kDiskFull) + ": " + why);
        return kExitWriteError;
    }
  }
  if (errors > 0) printSummary(errors, out);
  return errors == 0 ? kExitOk : kExitEntryErrors;
}

}  // namespace arctool

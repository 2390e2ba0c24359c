#include "unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <future>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "cp437.h"
#include "entry_names.h"
#include "interrupt_cleanup.h"
#include "listing.h"
#include "messages.h"
#include "method.h"
#include "console_key.h"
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

bool writeAll(int fd, const uint8_t* data, size_t size, int& err) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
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
  // Only the real standard input can be the terminal; an answer stream handed in is read by lines.
  const int terminal_fd = &answers == &std::cin ? STDIN_FILENO : -1;
  const std::optional<std::string> answer = util::readAnswer(answers, out, terminal_fd);
  if (!answer) {
    printText(out, "");
    return false;
  }
  const char c = answer->empty() ? 'N' : static_cast<char>(std::toupper(static_cast<unsigned char>((*answer)[0])));
  if (c == 'A') options.overwrite = Overwrite::kAll;
  return c == 'Y' || c == 'A';
}

// Entries up to this size are decoded ahead in memory; larger ones go through a temporary file
// when their turn comes, so memory stays bounded whatever sizes an archive claims. (Tests lower
// the limit through the environment to reach the second path with small files.)
uint64_t inMemoryLimit() {
  static const uint64_t limit = [] {
    const char* text = std::getenv("TALLYFORGE_ARC_IN_MEMORY");
    return text ? std::strtoull(text, nullptr, 10) : uint64_t{64} << 20;
  }();
  return limit;
}

bool inMemory(const arc::Entry* entry, bool keep_data) {
  return !keep_data || entry->header.original_size <= inMemoryLimit();
}

struct Decoded {
  arc::DecodeResult result;
  arc::Bytes data;
  bool streamed = false;  // too large: decoded later, straight into its file
};

Decoded decodeToMemory(const ArchiveFile* archive, const arc::Entry* entry, bool keep_data) {
  Decoded decoded;
  if (!inMemory(entry, keep_data)) {
    decoded.streamed = true;
    return decoded;
  }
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
           (next_ <= index || ahead_ + cost(entries_[next_]) <= kBytesAhead)) {
      futures_[next_] = std::async(std::launch::async, decodeToMemory, &archive_, entries_[next_], keep_data_);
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
};

enum class Written { kDone, kSkipped, kFailed, kDiskFull, kDamaged };

void setFileTime(int fd, const arc::Entry& entry) {
  const time_t when = arc::fromDosTime(entry.header.date, entry.header.time);
  if (when != -1) {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    futimens(fd, times);
  }
}

Written writeFailure(int err, std::string& why) {
  why = std::string("cannot write: ") + std::strerror(err);
  return err == ENOSPC ? Written::kDiskFull : Written::kFailed;
}

// Writes an entry into a temporary file beside its target, which replaces the target only once
// it is complete: a large entry is decoded straight into it (and its CRC checked first, so that a
// damaged entry never spoils a good file); one decoded in memory is copied. A failure half-way
// (a full disk, Ctrl-C) leaves the file that was there whole.
Written writeThroughTemporary(const ArchiveFile& archive, const arc::Entry& entry,
                              const Decoded& decoded, const std::string& target_dir,
                              const std::string& relative, std::string& why) {
  const std::string temp = relative + ".$$$";
  int fd = -1;
  if (util::createBelow(target_dir, temp, true, fd, why) != util::CreateResult::kCreated) {
    return Written::kFailed;
  }
  const RemoveOnInterrupt cleanup(target_dir + "/" + temp);
  int err = 0;
  if (decoded.streamed) {
    const arc::DecodeResult result =
        arc::decodeEntry(entry, archive.bytes(), [fd, &err](const uint8_t* p, size_t n) {
          return writeAll(fd, p, n, err);
        });
    why = failureText(entry, result);
  } else {
    why.clear();
    writeAll(fd, decoded.data.data(), decoded.data.size(), err);
  }
  if (why.empty() && err == 0) setFileTime(fd, entry);
  if (close(fd) != 0 && err == 0 && why.empty()) err = errno;
  const std::string temp_path = target_dir + "/" + temp;
  if (err == 0 && why.empty() &&
      std::rename(temp_path.c_str(), (target_dir + "/" + relative).c_str()) != 0) {
    err = errno;
  }
  if (err == 0 && why.empty()) return Written::kDone;
  unlink(temp_path.c_str());
  if (err != 0) return writeFailure(err, why);
  why += ", not extracted";
  return Written::kDamaged;
}

// Creates the file below the target folder and writes it, keeping the entry's date and time.
// `decoded` holds the data, or is marked streamed for an entry too large to hold in memory.
Written writeEntryFile(const ArchiveFile& archive, const arc::Entry& entry, const Decoded& decoded,
                       ExtractOptions& options, std::istream& answers, std::ostream& out,
                       std::string& why) {
  const std::string& name = entry.header.name;
  std::string relative;
  if (!util::safeEntryPath(dos::dosNameToHost(name), relative, why)) {
    why = "refused: " + why;
    return Written::kFailed;
  }
  const std::string target = options.target_host_dir + "/" + relative;
  int fd = -1;
  const util::CreateResult created = util::createBelow(options.target_host_dir, relative, false, fd, why);
  if (created == util::CreateResult::kExists) {
    // DOS refuses to replace a read-only file; the host would let its owner (or root) do it.
    struct stat st {};
    if (stat(target.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) {
      why = "is read-only, not replaced";
      return Written::kFailed;
    }
    if (!askOverwrite(name, options, answers, out)) return Written::kSkipped;
    return writeThroughTemporary(archive, entry, decoded, options.target_host_dir, relative, why);
  }
  if (created != util::CreateResult::kCreated) return Written::kFailed;
  // Broken off half-way (Ctrl-C), a cut-short new file would pass for a whole one: it goes.
  const RemoveOnInterrupt cleanup(target);
  if (decoded.streamed) {
    close(fd);  // the new empty file is replaced by the temporary one
    const Written written = writeThroughTemporary(archive, entry, decoded, options.target_host_dir, relative, why);
    if (written != Written::kDone) unlink(target.c_str());
    return written;
  }
  int err = 0;
  const bool ok = writeAll(fd, decoded.data.data(), decoded.data.size(), err);
  if (ok) setFileTime(fd, entry);
  if (close(fd) != 0 && ok) err = errno;
  if (ok && err == 0) return Written::kDone;
  // A file cut short by a full disk is worth nothing: do not leave it behind.
  unlink(target.c_str());
  return writeFailure(err, why);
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
    if (const std::string failure = decoded.streamed ? "" : failureText(*entry, result); !failure.empty()) {
      printText(out, "  " + name + "  " + failure + (result.status == arc::DecodeStatus::kUnknownMethod ? "" : ", not extracted"));
      ++errors;
      continue;
    }
    std::string why;
    switch (writeEntryFile(archive, *entry, decoded, options, answers, out, why)) {
      case Written::kDone: printText(out, "  Unpacking: " + name); break;
      case Written::kSkipped: printText(out, "  Skipped:   " + name); break;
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
  if (errors > 0) printSummary(errors, out);
  return errors == 0 ? kExitOk : kExitEntryErrors;
}

}  // namespace arctool

#include "pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <thread>

#include "archive_file.h"
#include "doslib/atomic_file.h"
#include "doslib/attributes.h"
#include "doslib/cp437.h"
#include "doslib/interrupt_cleanup.h"
#include "doslib/wildcard.h"
#include "entry_names.h"
#include "listing.h"
#include "messages.h"
#include "spill.h"
#include "utilities/arc/format/archive.h"
#include "utilities/arc/format/method.h"
#include "utilities/common/crc16_arc.h"
#include "utilities/common/dos_time.h"
#include "utilities/common/worker_pool.h"

namespace arc::tool {
namespace {

struct SourceFile {
  std::string host_name;  // the host name as DOS text, for messages
  std::string host_path;
  time_t mtime = 0;
  uint64_t size = 0;
  std::string entry_name;  // its DOS name, what the archive stores
};

// One entry of the archive being written: kept from the old archive or made from a file.
struct Item {
  const arc::Entry* kept = nullptr;
  const SourceFile* file = nullptr;
  bool replaces = false;
};

std::string folderPart(const std::string& spec) {
  const size_t cut = spec.find_last_of("\\/:");
  return cut == std::string::npos ? "." : spec.substr(0, cut + 1);
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The files the specs name, in listing order, never the archive itself. Specs that match
// nothing are reported.
std::vector<SourceFile> gatherFiles(const dos::System& system,
                                    const std::vector<std::string>& specs,
                                    const std::string& archive_host, std::ostream& out) {
  std::vector<SourceFile> files;
  std::set<std::string> seen;
  for (const std::string& spec : specs) {
    std::vector<dos::DirEntry> entries;
    dos::ResolvedPath folder;
    if (system.list(spec, 0, entries) != 0 || system.resolve(folderPart(spec), folder) != 0) {
      printText(out, "  File not found: " + spec);
      continue;
    }
    for (const dos::DirEntry& entry : entries) {
      if (entry.attributes & dos::kDirectory) continue;
      // ARC holds 8.3 names: the DOS name, the one every DOS program shows for the file.
      SourceFile file{dos::hostTextToDos(entry.host_name), folder.host_path + "/" + entry.host_name,
                      entry.mtime, entry.size, entry.name};
      if (sameFile(file.host_path, archive_host) || !seen.insert(file.host_path).second) continue;
      files.push_back(std::move(file));
    }
  }
  return files;
}

uint32_t stamp(uint16_t date, uint16_t time) { return (static_cast<uint32_t>(date) << 16) | time; }

// Decides which files go in: all for add; new or newer ones for update; newer ones for freshen.
std::vector<Item> planItems(const arc::ArchiveIndex& index, std::vector<SourceFile>& files,
                            PackMode mode, std::ostream& out) {
  std::map<std::string, const arc::Entry*> existing;
  for (const arc::Entry& entry : index.entries)
    existing[dos::upperCase(entry.header.name)] = &entry;
  std::set<std::string> taken;
  std::map<std::string, Item> items;
  for (SourceFile& file : files) {
    // Files of one name from two folders would be one entry twice over.
    if (!taken.insert(file.entry_name).second) {
      printText(out, "  " + file.host_name + " left out: " + file.entry_name +
                         " is the name of another file");
      continue;
    }
    if (dos::foldedName(file.host_name) != file.entry_name) {
      printText(out, "  Storing " + file.host_name + " as " + file.entry_name);
    }
    const auto old = existing.find(file.entry_name);
    const bool present = old != existing.end();
    const util::DosTime dos = util::toDosTime(file.mtime);
    const uint16_t date = dos.date, time = dos.time;
    const bool newer =
        present && stamp(date, time) > stamp(old->second->header.date, old->second->header.time);
    if (mode == PackMode::kUpdate && present && !newer) continue;
    if (mode == PackMode::kFreshen && !newer) continue;
    items[file.entry_name] = Item{nullptr, &file, present};
  }
  for (const auto& [name, entry] : existing) {
    if (!items.contains(name)) items[name] = Item{entry, nullptr, false};
  }
  std::vector<Item> ordered;  // alphabetical, as ARC keeps its entries (squashed ones go last)
  for (auto& [name, item] : items) ordered.push_back(item);
  return ordered;
}

int writeFailure(const ArchiveFile& archive, const std::string& error, std::ostream& out) {
  const bool full = errno == ENOSPC || error.find("No space") != std::string::npos;
  printText(out, (full ? std::string(text::kDiskFull) + " writing " : "Cannot write ") +
                     archive.dos_name + ": " + error);
  printText(out, std::string(text::kNotModified));
  return kExitWriteError;
}

struct EncodedFile {
  std::string problem;  // why the file was left out, or ""
  arc::EntryHeader header;
  std::unique_ptr<Spill> data;  // the chosen method's bytes; none when stored (read again)
};

constexpr size_t kReadPiece = 1 << 20;

// Reads and encodes one file in pieces, every candidate method into its own spill, and keeps
// the smallest (on a worker thread: it prints nothing).
EncodedFile encodeFile(const SourceFile& file, int only_method, const std::string& spill_folder) {
  dos::leaveInterruptsToMainThread();  // a worker thread of the encoding queue
  EncodedFile result;
  // ARC's size fields hold 32 bits: refused before it is read, not after reading gigabytes.
  if (file.size > UINT32_MAX) {
    result.problem = file.host_name + " is too large for an ARC archive";
    return result;
  }
  const int fd = open(file.host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.problem = "Cannot read " + file.host_name + ": " + std::strerror(errno);
    return result;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  auto wanted = [only_method](int id) { return only_method == 0 || only_method == id; };
  std::unique_ptr<Spill> spills[10];
  for (int id : {3, 8, 9}) {
    if (wanted(id)) spills[id] = std::make_unique<Spill>(spill_folder);
  }
  arc::EntryEncoder encoder(file.size, only_method, spills[3].get(), spills[8].get(),
                            spills[9].get());
  std::vector<uint8_t> piece(kReadPiece);
  std::string read_error;
  for (;;) {
    const ssize_t got = read(fd, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) read_error = std::strerror(errno);
    if (got <= 0) break;
    encoder.put(util::ByteView(piece.data(), static_cast<size_t>(got)));
    if (encoder.length() > UINT32_MAX) break;  // it grew since it was listed
  }
  close(fd);
  if (!read_error.empty()) {
    result.problem = "Cannot read " + file.host_name + ": " + read_error;
    return result;
  }
  if (encoder.length() > UINT32_MAX) {
    result.problem = file.host_name + " is too large for an ARC archive";
    return result;
  }
  encoder.finish();
  // A candidate whose temporary file failed (a full disk) is no candidate.
  std::vector<int> allowed;
  for (int id : arc::kWrittenMethods) {
    if (wanted(id) && (id == 2 || (spills[id] && spills[id]->error().empty()))) {
      allowed.push_back(id);
    }
  }
  arc::EntryHeader& header = result.header;
  header.name = file.entry_name;
  const util::DosTime dos = util::toDosTime(file.mtime);
  header.date = dos.date;
  header.time = dos.time;
  header.crc = encoder.crc();
  header.original_size = static_cast<uint32_t>(encoder.length());
  header.method = encoder.choose(allowed);
  header.packed_size = static_cast<uint32_t>(*encoder.packedSize(header.method));
  if (header.method != 2) result.data = std::move(spills[header.method]);
  return result;
}

void reportFile(const Item& item, const arc::EntryHeader& header, std::ostream& out) {
  char line[96];
  std::snprintf(line, sizeof line, "%-12s  %-8s %3d%%", header.name.c_str(),
                arc::methodName(header.method).c_str(),
                savingPercent(header.original_size, header.packed_size));
  printText(out, std::string(item.replaces ? "  Updating: " : "  Adding:   ") + line);
}

// Files are encoded a few at a time on worker threads and written in archive order.
class EncodingQueue {
 public:
  EncodingQueue(const std::vector<Item>& items, int only_method, std::string spill_folder)
      : items_(items),
        only_method_(only_method),
        spill_folder_(std::move(spill_folder)),
        futures_(items.size()),
        window_(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8)) {}
  // The encoded file of item `index` (which must hold a file), once it is ready.
  // The files encoded ahead may come to this many bytes together: their candidates wait in
  // temporary files, so this bounds the disk they take, not memory.
  static constexpr uint64_t kBytesAhead = 256u << 20;

  EncodedFile take(size_t index) {
    while (next_ < items_.size() && (next_ <= index || (in_flight_ < window_ && fits(next_)))) {
      if (items_[next_].file != nullptr) {
        const Item& item = items_[next_];
        futures_[next_] = pool_.submit(
            [this, &item] { return encodeFile(*item.file, only_method_, spill_folder_); });
        ++in_flight_;
        ahead_ += items_[next_].file->size;
      }
      ++next_;
    }
    --in_flight_;
    ahead_ -= items_[index].file->size;
    return futures_[index].get();
  }

 private:
  const std::vector<Item>& items_;
  int only_method_;
  std::string spill_folder_;
  std::vector<std::future<EncodedFile>> futures_;
  size_t window_;
  bool fits(size_t index) const {
    return items_[index].file == nullptr || ahead_ + items_[index].file->size <= kBytesAhead;
  }

  size_t next_ = 0;
  size_t in_flight_ = 0;
  uint64_t ahead_ = 0;
  util::WorkerPool pool_{window_};  // last: it ends (waiting for its jobs) before the rest
};

// unar 1.10 (Debian's lsar/unar) crashes, about every other run, on a crunched entry that comes
// after a squashed one in the same archive (arc can make such archives too). The order of
// entries means nothing to the format, so squashed entries are held back and written last: the
// archive holds its other entries in alphabetical order, then its squashed ones.
class ArchiveOutput {
 public:
  ArchiveOutput(dos::AtomicFile& file, const ArchiveFile& archive, const std::string& folder)
      : file_(file), archive_(archive), held_data_(folder) {}
  bool keep(const arc::Entry& entry, std::string& error) {
    if (entry.header.method == 9) {
      held_.push_back(Held{&entry, 0, 0});
      return true;
    }
    return writeKept(entry, error);
  }
  // The header, then the chosen method's bytes (or, stored, the file read again).
  bool add(const SourceFile& source, const EncodedFile& encoded, std::string& error) {
    util::Bytes header;
    arc::appendHeader(header, encoded.header);
    if (encoded.header.method == 9) {
      // Held in one spill of their own, in order, until the end.
      const uint64_t offset = held_data_.size();
      held_data_.write(header.data(), header.size());
      if (!appendSpill(*encoded.data, held_data_)) {
        error = held_data_.error();
        return false;
      }
      held_.push_back(Held{nullptr, offset, held_data_.size() - offset});
      return true;
    }
    if (!file_.write(header.data(), header.size(), error)) return false;
    if (encoded.data) return encoded.data->copyTo(file_, error);
    return copyStored(source, encoded.header, error);
  }
  // The held entries, the end marker, then the rename into place.
  bool finish(std::string& error) {
    if (!held_data_.error().empty()) {
      error = held_data_.error();
      return false;
    }
    for (const Held& held : held_) {
      const bool ok = held.kept ? writeKept(*held.kept, error)
                                : held_data_.copyRange(file_, held.offset, held.length, error);
      if (!ok) return false;
    }
    util::Bytes end;
    arc::appendEnd(end);
    return file_.write(end.data(), end.size(), error) && file_.commit(error);
  }

 private:
  struct Held {
    const arc::Entry* kept;
    uint64_t offset, length;  // in held_data_, for a new entry
  };
  static bool appendSpill(const Spill& from, Spill& to) {
    return from.forEachBlock([&to](const uint8_t* p, size_t n) { to.write(p, n); }) &&
           to.error().empty();
  }
  // A stored file is read again rather than kept aside; it must still be what was encoded.
  bool copyStored(const SourceFile& source, const arc::EntryHeader& header, std::string& error) {
    const int fd = open(source.host_path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<uint8_t> piece(kReadPiece);
    uint64_t left = header.original_size;
    uint16_t crc = 0;
    while (fd >= 0 && left > 0) {
      const ssize_t got =
          read(fd, piece.data(), static_cast<size_t>(std::min<uint64_t>(left, piece.size())));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      crc = util::crc16Arc(crc, piece.data(), static_cast<size_t>(got));
      if (!file_.write(piece.data(), static_cast<size_t>(got), error)) {
        close(fd);
        return false;
      }
      left -= static_cast<uint64_t>(got);
    }
    if (fd >= 0) close(fd);
    if (left == 0 && crc == header.crc) return true;
    error = source.host_name + " changed while it was being packed";
    return false;
  }
  // Copied a block at a time from the old archive.
  bool writeKept(const arc::Entry& entry, std::string& error) {
    util::Bytes block(std::min<size_t>(entry.end() - entry.offset, 1 << 16));
    for (size_t pos = entry.offset; pos < entry.end();) {
      const size_t want = std::min(block.size(), entry.end() - pos);
      if (archive_.source().read(pos, block.data(), want) != want) {
        error = "cannot read " + archive_.dos_name;
        return false;
      }
      if (!file_.write(block.data(), want, error)) return false;
      pos += want;
    }
    return true;
  }
  dos::AtomicFile& file_;
  const ArchiveFile& archive_;
  std::vector<Held> held_;
  Spill held_data_;
};

// Candidates too large for memory wait in unnamed files beside the archive, on its disk.
std::string spillFolder(const std::string& archive_host_path) {
  const size_t cut = archive_host_path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : archive_host_path.substr(0, cut);
}

// Writes the new archive from `items` and renames it into place. Fills `packed` with the files
// that went in; a file that cannot be read is reported and left out (and not deleted by a move).
// Returns an exit code.
int writeArchive(const ArchiveFile& archive, const std::vector<Item>& items, int only_method,
                 std::vector<const SourceFile*>& packed, std::ostream& out) {
  dos::AtomicFile file_out(archive.host_path);
  std::string error;
  if (!file_out.open(error)) return writeFailure(archive, error, out);
  const std::string folder = spillFolder(archive.host_path);
  ArchiveOutput output(file_out, archive, folder);
  EncodingQueue queue(items, only_method, folder);
  int errors = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.kept != nullptr) {
      if (!output.keep(*item.kept, error)) return writeFailure(archive, error, out);
      continue;
    }
    const EncodedFile encoded = queue.take(i);
    if (!encoded.problem.empty()) {
      printText(out, "  " + encoded.problem);
      ++errors;
      continue;
    }
    if (!output.add(*item.file, encoded, error)) return writeFailure(archive, error, out);
    reportFile(item, encoded.header, out);
    packed.push_back(item.file);
  }
  if (!output.finish(error)) return writeFailure(archive, error, out);
  return errors == 0 ? kExitOk : kExitEntryErrors;
}

// Opens the archive to change; a missing one is fine when `may_be_new`.
int openForChange(const dos::System& system, const std::string& name, bool may_be_new,
                  ArchiveFile& archive, std::ostream& out) {
  if (dos::hasWildcards(name)) {
    printText(out, std::string(text::kWildcardArchive));
    return kExitUsage;
  }
  std::string error;
  const OpenResult opened = openArchive(system, name, false, archive, error);
  int attributes = 0;
  if (opened == OpenResult::kOpened && system.getAttributes(archive.dos_name, attributes) == 0 &&
      (attributes & dos::kReadOnly)) {
    // As DOS would: a read-only file is not rewritten (the rename into place would allow it).
    printText(out, "Access denied: " + archive.dos_name + " is read-only");
    printText(out, std::string(text::kNotModified));
    return kExitWriteError;
  }
  if (opened == OpenResult::kOpened) return kExitOk;
  if (opened == OpenResult::kNotFound && may_be_new && !archive.host_path.empty()) return kExitOk;
  if (opened == OpenResult::kNotFound && archive.host_path.empty()) {
    printText(out, "Path not found: " + archive.dos_name);
  } else {
    printText(out, openMessage(opened, archive, error));
  }
  return kExitBadArchive;
}

}  // namespace

int packFiles(const dos::System& system, const PackRequest& request, std::ostream& out) {
  ArchiveFile archive;
  const int opened =
      openForChange(system, request.archive, request.mode != PackMode::kFreshen, archive, out);
  if (opened != kExitOk) return opened;
  std::vector<std::string> specs = request.files;
  if (specs.empty()) specs.push_back("*.*");
  std::vector<SourceFile> files = gatherFiles(system, specs, archive.host_path, out);
  if (files.empty()) {
    printText(out, std::string(text::kNoFilesToAdd));
    return kExitNothing;
  }
  const std::vector<Item> items = planItems(archive.index, files, request.mode, out);
  const bool any_new =
      std::any_of(items.begin(), items.end(), [](const Item& i) { return i.file; });
  if (!any_new) {
    printText(out, "Nothing to update in " + archive.dos_name);
    return kExitOk;
  }
  printText(out, (archive.exists ? "Updating " : "Creating ") + archive.dos_name);
  std::vector<const SourceFile*> packed;
  const int result = writeArchive(archive, items, request.only_method, packed, out);
  if (result == kExitWriteError || !request.move) return result;
  // The archive holding them is on disk now: only then do the originals go, read-only ones too
  // (they are safe in the archive, and the conversion's work folder must end empty, as it does
  // with PKZIP -m and LHARC m).
  int errors = 0;
  for (const SourceFile* file : packed) {
    if (unlink(file->host_path.c_str()) != 0) {
      printText(out, "  Cannot delete " + file->host_name);
      ++errors;
    }
  }
  printText(out,
            std::to_string(packed.size() - errors) + " file(s) moved into " + archive.dos_name);
  return errors == 0 ? result : kExitEntryErrors;
}

int deleteEntries(const dos::System& system, const std::string& name,
                  const std::set<std::string>& specs, std::ostream& out) {
  ArchiveFile archive;
  const int opened = openForChange(system, name, false, archive, out);
  if (opened != kExitOk) return opened;
  if (specs.empty()) {
    printText(out, "Name the entries to delete");
    return kExitUsage;
  }
  std::vector<Item> kept;
  int deleted = 0;
  for (const arc::Entry& entry : archive.index.entries) {
    if (matchesAny(specs, entry.header.name)) {
      printText(out, "  Deleting: " + entry.header.name);
      ++deleted;
    } else {
      kept.push_back(Item{&entry, nullptr, false});
    }
  }
  if (deleted == 0) {
    printText(out, std::string(text::kNoMatch));
    return kExitNothing;
  }
  std::vector<const SourceFile*> none;
  return writeArchive(archive, kept, 0, none, out);
}

}  // namespace arc::tool

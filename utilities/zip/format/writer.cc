#include "writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "deflate_file.h"
#include "doslib/interrupt_cleanup.h"
#include "doslib/write_all.h"
#include "parallel_deflate.h"
#include "records.h"
#include "utilities/common/dos_time.h"

namespace zipkit {
namespace {

// A file this close to 4 GB gets 64-bit sizes in its local header: deflate can make data a
// little larger, and the header must be laid out before the data is written.
constexpr uint64_t kZip64Threshold = kMax32 - (64u << 20);

bool isDiskFull(int err) { return err == ENOSPC || err == EFBIG || err == EDQUOT; }

// The archive file being written, with the offset of the next byte. Small pieces (the headers
// and the data of small files) are gathered into large writes.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  uint64_t offset() const { return offset_; }
  int lastErrno() const { return errno_; }

  bool write(std::string_view data) {
    if (pending_.size() + data.size() > kGather && !flush()) return false;
    if (data.size() >= kGather) {
      if (!dos::writeAll(fd_, data)) return failed();
    } else {
      pending_ += data;
    }
    offset_ += data.size();
    return true;
  }

  // Everything written so far is in the file.
  bool flush() {
    if (pending_.empty()) return true;
    bool ok = dos::writeAll(fd_, pending_);
    pending_.clear();
    return ok || failed();
  }

  bool patch(uint64_t at, std::string_view data) {
    if (!flush()) return false;
    if (pwrite(fd_, data.data(), data.size(), static_cast<off_t>(at)) ==
        static_cast<ssize_t>(data.size())) {
      return true;
    }
    return failed();
  }

  // Drops everything from `at` on, to write it again.
  bool rewindTo(uint64_t at) {
    if (!flush()) return false;
    if (ftruncate(fd_, static_cast<off_t>(at)) != 0 ||
        lseek(fd_, static_cast<off_t>(at), SEEK_SET) < 0) {
      return failed();
    }
    offset_ = at;
    return true;
  }

 private:
  static constexpr size_t kGather = size_t{1} << 20;

  bool failed() {
    errno_ = errno;
    return false;
  }

  int fd_;
  uint64_t offset_ = 0;
  int errno_ = 0;
  std::string pending_;
};

EntryRecord newRecord(const std::string& name, int64_t mtime, mode_t mode) {
  EntryRecord record;
  record.name = name;
  record.made_by = static_cast<uint16_t>(kHostUnix << 8 | 20);
  bool ascii = std::all_of(name.begin(), name.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  record.flags = ascii ? 0 : kFlagUtf8;
  const util::DosTime dos = util::toDosTime(static_cast<std::time_t>(mtime));
  record.dos_time = dos.time;
  record.dos_date = dos.date;
  uint32_t dos_attributes = 0x20 | ((mode & S_IWUSR) ? 0 : 0x01);
  record.external_attributes = static_cast<uint32_t>(mode & 0xffff) << 16 | dos_attributes;
  return record;
}

// Compresses new entries ahead of the writer on worker threads, at most `window` entries ahead
// so that memory stays bounded.
class Compressor {
 public:
  Compressor(const std::vector<PlannedEntry>& entries, int level, int threads)
      : entries_(entries),
        level_(level),
        results_(entries.size()),
        window_(static_cast<size_t>(threads) * 2) {
    const dos::HoldInterrupts hold;  // the workers start with the signals held
    for (int i = 0; i < threads; ++i) {
      workers_.emplace_back([this] {
        dos::leaveInterruptsToMainThread();
        work();
      });
    }
  }
  ~Compressor() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  // The compressed entry `index`, or nullopt when it is to be streamed by the caller.
  std::optional<CompressedFile> take(size_t index) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return results_[index].state != State::kPending; });
    Slot& slot = results_[index];
    written_ = index + 1;
    wake_.notify_one();  // one more entry may start: waking every worker only makes them queue
    if (slot.state == State::kStream) return std::nullopt;
    return std::move(slot.file);
  }

 private:
  enum class State { kPending, kReady, kStream };
  struct Slot {
    State state = State::kPending;
    CompressedFile file;
  };

  void work() {
    for (;;) {
      size_t index;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] {
          return stopping_ || next_ >= entries_.size() || next_ < written_ + window_;
        });
        if (stopping_ || next_ >= entries_.size()) return;
        index = next_++;
      }
      Slot slot;
      slot.state = State::kStream;
      const PlannedEntry& entry = entries_[index];
      struct stat st {};
      if (!entry.kept() && stat(entry.host_path.c_str(), &st) == 0 &&
          static_cast<uint64_t>(st.st_size) <= kInMemoryLimit) {
        slot.file = compressWhole(entry.host_path, level_);
        slot.state = State::kReady;
      }
      bool awaited;
      {
        std::lock_guard lock(mutex_);
        results_[index] = std::move(slot);
        awaited = index == written_;  // the writer waits for the entries in order
      }
      if (awaited) done_.notify_one();
    }
  }

  const std::vector<PlannedEntry>& entries_;
  int level_;
  std::vector<Slot> results_;
  size_t window_;
  size_t next_ = 0;
  size_t written_ = 0;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> workers_;
};

// Writes the entries in order and then the central directory.
class ArchiveWriter {
 public:
  ArchiveWriter(int fd, zip_t* old_archive, const WriteOptions& options)
      : out_(fd), old_(old_archive), options_(options) {}

  WriteResult run(const std::vector<PlannedEntry>& entries,
                  const std::function<void(const WrittenEntry&)>& progress) {
    threads_ = options_.threads > 0
                   ? options_.threads
                   : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    Compressor compressor(entries, options_.level, threads_);
    for (size_t i = 0; i < entries.size(); ++i) {
      const PlannedEntry& entry = entries[i];
      std::optional<CompressedFile> ready = compressor.take(i);
      bool ok = entry.kept() ? copyKept(entry)
                : ready      ? writeWhole(entry, *ready)
                             : writeStreamed(entry);
      if (!ok) return result_;
      if (!entry.kept() && progress) {
        const EntryRecord& record = records_.back();
        progress({&entry, record.size, record.compressed_size, record.method});
      }
    }
    return finish();
  }

 private:
  WriteResult fail(WriteFailure failure, std::string error) {
    result_ = {failure, std::move(error)};
    return result_;
  }

  bool writeFailed() {
    int err = out_.lastErrno();
    fail(isDiskFull(err) ? WriteFailure::kDiskFull : WriteFailure::kWrite,
         isDiskFull(err) ? "disk full" : std::strerror(err));
    return false;
  }

  // Sizes past 32 bits need the 64-bit local header chosen beforehand (a file that grew past
  // 4 GB while it was read did not get one).
  bool checkFits(const EntryRecord& record) {
    if (record.zip64_local || (record.size < kMax32 && record.compressed_size < kMax32))
      return true;
    fail(WriteFailure::kTooLarge, record.name + ": the file grew past 4 GB while it was read");
    return false;
  }

  bool writeWhole(const PlannedEntry& entry, const CompressedFile& file) {
    if (!file.error.empty()) {
      fail(WriteFailure::kReadFile, entry.host_path + ": " + file.error);
      return false;
    }
    EntryRecord record = newRecord(entry.name, file.mtime, file.mode);
    record.method = file.method;
    if (file.method == kMethodDeflated) record.flags |= deflateLevelFlags(options_.level);
    record.crc = file.crc;
    record.size = file.size;
    record.compressed_size = file.data.size();
    record.local_offset = out_.offset();
    if (!checkFits(record)) return false;
    if (!out_.write(localHeader(record)) || !out_.write(file.data)) return writeFailed();
    records_.push_back(std::move(record));
    return true;
  }

  // A large file: deflated straight into the archive, then stored instead if that came out no
  // smaller; the local header is written first and completed afterwards.
  bool writeStreamed(const PlannedEntry& entry) {
    uint64_t start = out_.offset();
    EntryRecord record = newRecord(entry.name, 0, 0);
    struct stat st {};
    bool zip64 = stat(entry.host_path.c_str(), &st) == 0 &&
                 static_cast<uint64_t>(st.st_size) >= kZip64Threshold;
    record.zip64_local = zip64;
    if (!out_.write(localHeader(record))) return writeFailed();
    Sink sink = [&](std::string_view data) { return out_.write(data); };
    StreamResult streamed = options_.level == 0 ? storeStream(entry.host_path, sink)
                            : threads_ > 1
                                ? deflateParallel(entry.host_path, options_.level, threads_, sink)
                                : deflateStream(entry.host_path, options_.level, sink);
    if (streamed.error.empty() && !streamed.write_failed && streamed.method == kMethodDeflated &&
        streamed.compressed_size >= streamed.size) {
      if (!out_.rewindTo(start + localHeader(record).size())) return writeFailed();
      streamed = storeStream(entry.host_path, sink);
    }
    if (streamed.write_failed) return writeFailed();
    if (!streamed.error.empty()) {
      fail(WriteFailure::kReadFile, entry.host_path + ": " + streamed.error);
      return false;
    }
    record = newRecord(entry.name, streamed.mtime, streamed.mode);
    record.zip64_local = zip64;
    record.method = streamed.method;
    if (streamed.method == kMethodDeflated) record.flags |= deflateLevelFlags(options_.level);
    record.crc = streamed.crc;
    record.size = streamed.size;
    record.compressed_size = streamed.compressed_size;
    record.local_offset = start;
    if (!checkFits(record)) return false;
    if (!out_.patch(start, localHeader(record))) return writeFailed();
    records_.push_back(std::move(record));
    return true;
  }

  // An entry of the old archive, copied still compressed.
  bool copyKept(const PlannedEntry& entry) {
    zip_stat_t st;
    zip_uint8_t opsys = kHostDos;
    zip_uint32_t attributes = 0;
    if (zip_stat_index(old_, entry.old_index, 0, &st) != 0 ||
        zip_file_get_external_attributes(old_, entry.old_index, 0, &opsys, &attributes) != 0) {
      fail(WriteFailure::kOldArchive, entry.name + ": " + zip_strerror(old_));
      return false;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      fail(WriteFailure::kOldArchive, entry.name + ": encrypted entries cannot be kept");
      return false;
    }
    EntryRecord record = newRecord(entry.name, st.mtime, 0);
    record.made_by = static_cast<uint16_t>(opsys << 8 | 20);
    record.external_attributes = attributes;
    record.method = st.comp_method;
    if (record.method == kMethodDeflated) record.flags |= entry.old_flags & 0x6;
    record.crc = st.crc;
    record.size = st.size;
    record.compressed_size = st.comp_size;
    record.zip64_local = st.size >= kZip64Threshold || st.comp_size >= kZip64Threshold;
    record.local_offset = out_.offset();
    if (!checkFits(record)) return false;
    if (!out_.write(localHeader(record))) return writeFailed();
    if (!copyRaw(entry, st.comp_size)) return false;
    records_.push_back(std::move(record));
    return true;
  }

  bool copyRaw(const PlannedEntry& entry, uint64_t expected) {
    zip_file_t* file = zip_fopen_index(old_, entry.old_index, ZIP_FL_COMPRESSED);
    if (!file) {
      fail(WriteFailure::kOldArchive, entry.name + ": " + zip_strerror(old_));
      return false;
    }
    std::string buffer(1 << 16, '\0');
    uint64_t copied = 0;
    zip_int64_t n;
    bool written = true;
    while (written && (n = zip_fread(file, buffer.data(), buffer.size())) > 0) {
      written = out_.write(std::string_view(buffer.data(), static_cast<size_t>(n)));
      copied += static_cast<uint64_t>(n);
    }
    bool read_ok = written && n == 0 && copied == expected;
    std::string why = written ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (!written) return writeFailed();
    if (!read_ok)
      fail(WriteFailure::kOldArchive, entry.name + ": damaged in the old archive (" + why + ")");
    return read_ok;
  }

  WriteResult finish() {
    uint64_t directory_offset = out_.offset();
    std::string directory;
    for (const EntryRecord& record : records_) directory += centralHeader(record);
    directory += endRecord(records_.size(), directory.size(), directory_offset);
    if (!out_.write(directory) || !out_.flush()) writeFailed();
    return result_;
  }

  Output out_;
  zip_t* old_;
  WriteOptions options_;
  int threads_ = 1;
  std::vector<EntryRecord> records_;
  WriteResult result_;
};

}  // namespace

WriteResult writeArchive(int fd, const std::vector<PlannedEntry>& entries, zip_t* old_archive,
                         const WriteOptions& options,
                         const std::function<void(const WrittenEntry&)>& progress) {
  ArchiveWriter writer(fd, old_archive, options);
  return writer.run(entries, progress);
}

bool verifyArchive(const std::string& host_path, std::string& error) {
  int code = 0;
  zip_t* archive = zip_open(host_path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    error = zip_error_strerror(&err);
    zip_error_fini(&err);
    return false;
  }
  zip_discard(archive);
  return true;
}

}  // namespace zipkit

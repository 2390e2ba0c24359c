#include "whole_entries.h"

#include <libdeflate.h>

#include <algorithm>

#include "doslib/interrupt_cleanup.h"

namespace zipkit {
namespace {

constexpr uint16_t kStored = 0, kDeflated = 8;
// An entry this large streams, so memory stays bounded whatever the archive holds.
constexpr uint64_t kWholeLimit = uint64_t{32} << 20;
// Bytes (packed and unpacked) decoded ahead of the writing at most.
constexpr size_t kAheadLimit = size_t{32} << 20;

// Into `data`, already of the entry's size (Deflate) or empty (stored).
bool decode(libdeflate_decompressor* inflater, uint16_t method, uint64_t size, uint32_t crc,
            std::string& packed, std::string& data) {
  if (method == kStored) {
    if (packed.size() != size) return false;
    data.swap(packed);
  } else {
    if (libdeflate_deflate_decompress(inflater, packed.data(), packed.size(), data.data(),
                                      data.size(), nullptr) != LIBDEFLATE_SUCCESS)
      return false;
  }
  return libdeflate_crc32(0, data.data(), data.size()) == crc;
}

}  // namespace

WholeEntries::WholeEntries(const Archive& archive, const std::vector<size_t>& chosen)
    : archive_(archive), chosen_(chosen), jobs_(chosen.size()) {
  size_t fitting = 0;
  for (size_t position : chosen) fitting += fits(position) ? 1 : 0;
  if (fitting == 0) return;
  auto threads = static_cast<size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  threads = std::min(threads, fitting);
  const dos::HoldInterrupts hold;  // the workers start with the signals held
  for (size_t i = 0; i < threads; ++i) {
    workers_.emplace_back([this] {
      dos::leaveInterruptsToMainThread();
      work();
    });
  }
}

WholeEntries::~WholeEntries() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  if (own_inflater_) libdeflate_free_decompressor(own_inflater_);
}

bool WholeEntries::fits(size_t position) const {
  const ArchiveEntry& entry = archive_.entries()[position];
  return (entry.method == kDeflated || entry.method == kStored) && !entry.encrypted &&
         !entry.aes_without_crc && !entry.isFolder() && !entry.isLink() && !entry.isSpecial() &&
         entry.size <= kWholeLimit && entry.compressed_size <= kWholeLimit &&
         archive_.whyUnreadable(position).empty();
}

// Reads the packed bytes of the entries after n (on this thread: libzip is not shared) and
// hands them to the workers, as far as the memory allowed ahead reaches.
void WholeEntries::queueAhead(size_t n) {
  const size_t window = 4 * std::max<size_t>(workers_.size(), 1);
  while (queued_ < jobs_.size() && queued_ < n + window) {
    Job& job = jobs_[queued_];
    job.position = chosen_[queued_];
    const ArchiveEntry& entry = archive_.entries()[job.position];
    size_t cost = static_cast<size_t>(entry.size + entry.compressed_size);
    bool wanted = !workers_.empty() && fits(job.position);
    {
      std::lock_guard lock(mutex_);
      if (wanted && queued_ > n && bytes_ahead_ + cost > kAheadLimit) return;
    }
    if (wanted) {
      job.packed.resize(static_cast<size_t>(entry.compressed_size));
      zip_file_t* file = zip_fopen_index(archive_.handle(), entry.index, ZIP_FL_COMPRESSED);
      zip_int64_t got = file ? zip_fread(file, job.packed.data(), job.packed.size()) : -1;
      if (file) zip_fclose(file);
      wanted = got == static_cast<zip_int64_t>(job.packed.size());
      // Every buffer is made on this thread: memory one thread frees is then reused by the
      // next entry, not kept in the pool of a worker thread.
      if (wanted && entry.method == kDeflated) job.data.resize(static_cast<size_t>(entry.size));
    }
    {
      std::lock_guard lock(mutex_);
      if (wanted) {
        job.cost = cost;
        bytes_ahead_ += cost;
      } else {
        job.packed.clear();
        job.done = true;  // nothing to decode: taken as it was before
      }
      ++queued_;
    }
    work_ready_.notify_one();
  }
}

void WholeEntries::work() {
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  for (;;) {
    size_t index;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [&] {
        while (next_job_ < queued_ && (jobs_[next_job_].done || jobs_[next_job_].started))
          ++next_job_;
        return stopping_ || next_job_ < queued_;
      });
      if (stopping_) break;
      index = next_job_++;
      jobs_[index].started = true;
    }
    Job& job = jobs_[index];
    const ArchiveEntry& entry = archive_.entries()[job.position];
    bool whole =
        inflater && decode(inflater, entry.method, entry.size, entry.crc, job.packed, job.data);
    {
      std::lock_guard lock(mutex_);
      job.whole = whole;
      job.done = true;
    }
    job_done_.notify_one();  // only the taking thread waits
  }
  if (inflater) libdeflate_free_decompressor(inflater);
}

void WholeEntries::release(Job& job) {
  bytes_ahead_ -= job.cost;
  job.cost = 0;
  job.packed = std::string();
  job.data = std::string();
}

const std::string* WholeEntries::take(size_t n) {
  if (n >= jobs_.size()) return nullptr;
  {
    // The ones before it are done with (passed over, or taken earlier): their memory goes.
    std::unique_lock lock(mutex_);
    for (; taken_ < n; ++taken_) {
      Job& old = jobs_[taken_];
      job_done_.wait(lock, [&] { return old.done || taken_ >= queued_; });
      release(old);
    }
  }
  queueAhead(n);
  std::unique_lock lock(mutex_);
  Job& job = jobs_[n];
  if (!job.done && !job.started) {
    // No worker has come to it yet (a loaded machine): waiting would cost more than decoding.
    job.started = true;
    lock.unlock();
    if (!own_inflater_) own_inflater_ = libdeflate_alloc_decompressor();
    const ArchiveEntry& entry = archive_.entries()[job.position];
    bool whole = own_inflater_ &&
                 decode(own_inflater_, entry.method, entry.size, entry.crc, job.packed, job.data);
    lock.lock();
    job.whole = whole;
    job.done = true;
  }
  job_done_.wait(lock, [&] { return job.done; });
  job.packed = std::string();
  return job.whole ? &job.data : nullptr;
}

}  // namespace zipkit

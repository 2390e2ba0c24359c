// Entries decoded whole, in memory and ahead of the writing, on several threads: Deflate by
// libdeflate (much faster than zlib's stream) and stored data, both checked by length and CRC.
// Larger entries, other methods and encrypted ones are left to Archive::read, which streams.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archive.h"

struct libdeflate_decompressor;

namespace zipkit {

class WholeEntries {
 public:
  // `chosen` holds positions in archive.entries(), in the order they will be taken.
  WholeEntries(const Archive& archive, const std::vector<size_t>& chosen);
  ~WholeEntries();
  WholeEntries(const WholeEntries&) = delete;
  WholeEntries& operator=(const WholeEntries&) = delete;

  // The data of chosen[n] when it was decoded whole and found sound, or nullptr (then read the
  // entry as before: that also gives a damaged one its usual message). Entries are taken in
  // order; each one's data lives until the next call.
  const std::string* take(size_t n);

 private:
  struct Job {
    size_t position = 0;
    std::string packed;  // the compressed bytes, read by the taking thread (libzip is not shared)
    std::string data;
    size_t cost = 0;       // the bytes it holds against kAheadLimit
    bool whole = false;    // read and decoded, length and CRC right
    bool started = false;  // a worker, or the taking thread, is decoding it
    bool done = false;
  };
  bool fits(size_t position) const;
  void queueAhead(size_t n);
  void release(Job& job);  // with mutex_ held
  void work();

  const Archive& archive_;
  const std::vector<size_t>& chosen_;
  std::vector<Job> jobs_;   // one for each of chosen_
  size_t queued_ = 0;       // jobs_[0, queued_) were handed to the workers
  size_t next_job_ = 0;     // the next one a worker takes
  size_t bytes_ahead_ = 0;  // bytes held by queued jobs not yet taken
  size_t taken_ = 0;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable work_ready_, job_done_;
  std::vector<std::thread> workers_;
  libdeflate_decompressor* own_inflater_ = nullptr;  // the taking thread's
};

}  // namespace zipkit

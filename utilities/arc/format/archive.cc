#include "utilities/arc/format/archive.h"

#include <algorithm>
#include <future>

#include "doslib/interrupt_cleanup.h"
#include "utilities/arc/format/lzw_dynamic.h"
#include "utilities/arc/format/method.h"
#include "utilities/common/crc16_arc.h"

namespace arc {
namespace {

constexpr size_t kParallelSize = 1 << 20;

}  // namespace

ArchiveIndex scanArchive(const util::ArchiveSource& source, size_t start) {
  ArchiveIndex index;
  size_t pos = start;
  const uint64_t size = source.size();
  uint8_t first = 0;
  if (pos >= size || source.read(pos, &first, 1) != 1 || first != kMarker) {
    index.problem = ArchiveProblem::kNotArc;
    return index;
  }
  while (pos < size) {
    Entry entry;
    size_t header_size = 0;
    uint8_t bytes[kHeaderSize];
    const size_t got = source.read(pos, bytes, kHeaderSize);
    const HeaderStatus status =
        parseHeader(util::ByteView(bytes, got), 0, entry.header, header_size);
    if (status == HeaderStatus::kEnd) {
      index.end_marker = true;
      return index;
    }
    if (status != HeaderStatus::kEntry) {
      index.problem = status == HeaderStatus::kBadMarker ? ArchiveProblem::kBadHeader
                                                         : ArchiveProblem::kTruncated;
      index.problem_offset = pos;
      return index;
    }
    entry.offset = pos;
    entry.data_offset = pos + header_size;
    if (entry.header.packed_size > size - entry.data_offset) {
      index.problem = ArchiveProblem::kTruncated;
      index.problem_offset = pos;
      return index;
    }
    pos = entry.end();
    index.entries.push_back(std::move(entry));
  }
  return index;
}

std::string describeProblem(const ArchiveIndex& index) {
  const std::string where = " at offset " + std::to_string(index.problem_offset);
  switch (index.problem) {
    case ArchiveProblem::kTruncated:
      return "it ends inside an entry" + where;
    case ArchiveProblem::kBadHeader:
      return "bad header" + where;
    default:
      return "";
  }
}

ArchiveIndex scanArchive(util::ByteView data, size_t start) {
  return scanArchive(util::MemoryArchive(data), start);
}

namespace {

bool plausibleName(const util::ArchiveSource& source, size_t header) {
  uint8_t name[kNameField];
  if (source.read(header + 2, name, kNameField) < kNameField || name[0] == 0) return false;
  for (size_t i = 0; i < kNameField; ++i) {
    const uint8_t c = name[i];
    if (c == 0) return true;
    if (c < 0x20 || c == 0x7F) return false;
  }
  return false;
}

}  // namespace

std::optional<size_t> findJoinedArchive(const util::ArchiveSource& source, size_t from) {
  // Searched a block at a time; consecutive blocks share a byte, as a marker and its method
  // byte may straddle them.
  constexpr size_t kBlock = 1 << 16;
  std::vector<uint8_t> block(kBlock);
  const uint64_t size = source.size();
  for (uint64_t base = from; base + kOldHeaderSize <= size; base += kBlock - 1) {
    const size_t got = source.read(base, block.data(), kBlock);
    if (got < 2) break;
    for (size_t i = 0; i + 1 < got && base + i + kOldHeaderSize <= size; ++i) {
      if (block[i] != kMarker || block[i + 1] < 1 || block[i + 1] > 9) continue;
      const size_t pos = static_cast<size_t>(base + i);
      if (!plausibleName(source, pos)) continue;
      const ArchiveIndex index = scanArchive(source, pos);
      if (index.problem == ArchiveProblem::kNone && index.end_marker) return pos;
    }
  }
  return std::nullopt;
}

std::optional<size_t> findJoinedArchive(util::ByteView data, size_t from) {
  return findJoinedArchive(util::MemoryArchive(data), from);
}

DecodeResult decodeEntry(const Entry& entry, util::ByteView archive, util::ByteSink* out) {
  return decodeEntry(entry, util::MemoryArchive(archive), out);
}

DecodeResult decodeEntry(const Entry& entry, const util::ArchiveSource& archive,
                         util::ByteSink* out) {
  DecodeResult result;
  const Method* method = findMethod(entry.header.method);
  if (method == nullptr || method->decode == nullptr) {
    result.status = DecodeStatus::kUnknownMethod;
    return result;
  }
  util::BoundedOutput sink(entry.header.original_size, util::crc16ArcStep, out);
  util::ByteReader packed(archive, entry.data_offset, entry.header.packed_size);
  result.detail = method->decode(packed, sink);
  if (result.detail.empty() && packed.readFailed()) result.detail = "the archive cannot be read";
  sink.finish();
  result.length = sink.count();
  result.crc = sink.crc();
  if (sink.writeFailed()) {
    result.status = DecodeStatus::kWriteError;
  } else if (!result.detail.empty()) {
    result.status = DecodeStatus::kDamaged;
  } else if (sink.overflowed() || result.length != entry.header.original_size) {
    result.status = DecodeStatus::kLengthError;
  } else if (result.crc != entry.header.crc) {
    result.status = DecodeStatus::kCrcError;
  }
  return result;
}

EntryEncoder::EntryEncoder(uint64_t size, int only_method, util::ByteSink* packed,
                           util::ByteSink* crunched, util::ByteSink* squashed)
    : limit_(only_method != 0 ? UINT64_MAX : std::max<uint64_t>(size, 1) - 1),
      // A large file is crunched and squashed at once on two threads: an archive of one big file
      // then costs no more than one pass.
      parallel_(squashed != nullptr && (crunched != nullptr || packed != nullptr) &&
                size >= kParallelSize),
      packed_(packed) {
  if (crunched) crunch_ = makeCruncher(limit_, *crunched);
  if (squashed) squash_ = makeSquasher(limit_, *squashed);
}

EntryEncoder::~EntryEncoder() = default;

void EntryEncoder::packPiece(util::ByteView data) {
  if (packed_ == nullptr && crunch_ == nullptr) return;
  rle_block_.clear();
  if (data.empty()) {
    rle_.finish(rle_block_);
  } else {
    rle_.put(data, rle_block_);
  }
  packed_size_ += rle_block_.size();
  if (packed_ && !packed_lost_) {
    // Once as large as the data, packing can no longer win: no use writing the rest.
    if (limit_ != UINT64_MAX && packed_size_ > limit_) {
      packed_lost_ = true;
    } else {
      packed_->write(rle_block_.data(), rle_block_.size());
    }
  }
  if (crunch_) crunch_->put(rle_block_);
}

void EntryEncoder::put(util::ByteView data) {
  if (data.empty()) return;
  length_ += data.size();
  crc_ = util::crc16Arc(crc_, data.data(), data.size());
  std::future<void> squashing;
  if (squash_ && parallel_) {
    const dos::HoldInterrupts hold;  // the worker starts with the signals held
    squashing = std::async(std::launch::async, [this, data] { squash_->put(data); });
  } else if (squash_) {
    squash_->put(data);
  }
  packPiece(data);
  if (squashing.valid()) squashing.get();
}

void EntryEncoder::finish() {
  packPiece({});
  if (crunch_) crunch_->finish();
  if (squash_) squash_->finish();
}

std::optional<uint64_t> EntryEncoder::packedSize(int method) const {
  switch (method) {
    case 2:
      return length_;
    case 3:
      if (packed_ == nullptr || packed_lost_) return std::nullopt;
      return packed_size_;
    case 8:
      if (!crunch_ || crunch_->gaveUp() || length_ == 0) return std::nullopt;
      return crunch_->written() + 1;
    case 9:
      if (!squash_ || squash_->gaveUp() || length_ == 0) return std::nullopt;
      return squash_->written();
  }
  return std::nullopt;
}

int EntryEncoder::choose(std::span<const int> allowed) const {
  int chosen = 2;
  for (int id : allowed) {
    const std::optional<uint64_t> size = packedSize(id);
    if (size && *size < *packedSize(chosen)) chosen = id;
  }
  return chosen;
}

Encodings encodeAll(const std::string& name, util::ByteView data, uint16_t date, uint16_t time,
                    int only_method) {
  Encodings all;
  all.header.name = name;
  all.header.date = date;
  all.header.time = time;
  auto wanted = [only_method](int id) { return only_method == 0 || only_method == id; };
  util::Bytes packed, crunched, squashed;
  util::BytesSink packed_out(packed), crunched_out(crunched), squashed_out(squashed);
  EntryEncoder encoder(data.size(), only_method, wanted(3) ? &packed_out : nullptr,
                       wanted(8) ? &crunched_out : nullptr, wanted(9) ? &squashed_out : nullptr);
  encoder.put(data);
  encoder.finish();
  all.header.crc = encoder.crc();
  all.header.original_size = static_cast<uint32_t>(data.size());
  all.by_method[2] = util::Bytes(data.begin(), data.end());
  if (encoder.packedSize(3)) all.by_method[3] = std::move(packed);
  if (encoder.packedSize(8)) all.by_method[8] = std::move(crunched);
  if (encoder.packedSize(9)) all.by_method[9] = std::move(squashed);
  return all;
}

EncodedEntry Encodings::pick(std::span<const int> allowed) const {
  int chosen = 2;
  for (int id : allowed) {
    if (by_method[id] && by_method[id]->size() < by_method[chosen]->size()) chosen = id;
  }
  EncodedEntry entry{header, *by_method[chosen]};
  entry.header.method = chosen;
  entry.header.packed_size = static_cast<uint32_t>(entry.data.size());
  return entry;
}

EncodedEntry encodeEntry(const std::string& name, util::ByteView data, uint16_t date, uint16_t time,
                         int only_method) {
  const Encodings all = encodeAll(name, data, date, time, only_method);
  if (only_method != 0 && all.by_method[only_method]) {
    const int just[] = {only_method};
    EncodedEntry entry = all.pick(just);
    if (entry.header.method != only_method) {  // forced: take it even when larger than stored
      entry.data = *all.by_method[only_method];
      entry.header.method = only_method;
      entry.header.packed_size = static_cast<uint32_t>(entry.data.size());
    }
    return entry;
  }
  return all.pick(kWrittenMethods);
}

void appendEntry(util::Bytes& out, const EntryHeader& header, util::ByteView data) {
  appendHeader(out, header);
  out.insert(out.end(), data.begin(), data.end());
}

}  // namespace arc

#include "archive.h"

#include "crc16.h"
#include "method.h"

namespace arc {

ArchiveIndex scanArchive(ByteView data, size_t start) {
  ArchiveIndex index;
  size_t pos = start;
  if (pos >= data.size() || data[pos] != kMarker) {
    index.problem = ArchiveProblem::kNotArc;
    return index;
  }
  while (pos < data.size()) {
    Entry entry;
    size_t header_size = 0;
    const HeaderStatus status = parseHeader(data, pos, entry.header, header_size);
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
    if (entry.header.packed_size > data.size() - entry.data_offset) {
      index.problem = ArchiveProblem::kTruncated;
      index.problem_offset = pos;
      return index;
    }
    pos = entry.end();
    index.entries.push_back(std::move(entry));
  }
  return index;
}

namespace {

bool plausibleName(ByteView data, size_t header) {
  const size_t name = header + 2;
  if (data.size() - name < kNameField || data[name] == 0) return false;
  for (size_t i = 0; i < kNameField; ++i) {
    const uint8_t c = data[name + i];
    if (c == 0) return true;
    if (c < 0x20 || c == 0x7F) return false;
  }
  return false;
}

}  // namespace

std::optional<size_t> findJoinedArchive(ByteView data, size_t from) {
  for (size_t pos = from; pos + kOldHeaderSize <= data.size(); ++pos) {
    if (data[pos] != kMarker || data[pos + 1] < 1 || data[pos + 1] > 9) continue;
    if (!plausibleName(data, pos)) continue;
    const ArchiveIndex index = scanArchive(data, pos);
    if (index.problem == ArchiveProblem::kNone && index.end_marker) return pos;
  }
  return std::nullopt;
}

DecodeResult decodeEntry(const Entry& entry, ByteView archive, const ByteSink::Writer& writer) {
  DecodeResult result;
  const Method* method = findMethod(entry.header.method);
  if (method == nullptr || method->decode == nullptr) {
    result.status = DecodeStatus::kUnknownMethod;
    return result;
  }
  ByteSink sink(entry.header.original_size, writer);
  result.detail = method->decode(archive.subspan(entry.data_offset, entry.header.packed_size), sink);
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

EncodedEntry encodeEntry(const std::string& name, ByteView data, uint16_t date, uint16_t time,
                         int only_method) {
  EncodedEntry best;
  bool chosen = false;
  for (int id : kWrittenMethods) {
    if (only_method != 0 && id != only_method) continue;
    Bytes encoded = findMethod(id)->encode(data);
    if (!chosen || encoded.size() < best.data.size()) {
      best.data = std::move(encoded);
      best.header.method = id;
      chosen = true;
    }
  }
  best.header.name = name;
  best.header.packed_size = static_cast<uint32_t>(best.data.size());
  best.header.date = date;
  best.header.time = time;
  best.header.crc = crc16Update(0, data.data(), data.size());
  best.header.original_size = static_cast<uint32_t>(data.size());
  return best;
}

void appendEntry(Bytes& out, const EntryHeader& header, ByteView data) {
  appendHeader(out, header);
  out.insert(out.end(), data.begin(), data.end());
}

}  // namespace arc

// Packing members: kept apart from reading so that the self-extracting stub, which only
// reads, does not carry the encoder.
#include <algorithm>
#include <vector>

#include "utilities/common/crc16_arc.h"
#include "utilities/lzh/format/archive.h"
#include "utilities/lzh/format/method.h"

namespace lzh {

bool packMember(Header meta, const uint8_t* content, size_t size, const PackOptions& options,
                std::string& out, std::string& error, Header* written) {
  std::string packed;
  if (size > 0) encodeStaticHuffman(content, size, options.encoder, packed);
  bool store = size == 0 || packed.size() >= size;
  meta.method = methodId(store ? "lh0" : staticHuffmanId(options.encoder.dictionary_bits));
  meta.original_size = size;
  meta.packed_size = store ? size : packed.size();
  meta.crc = util::crc16Arc(0, content, size);
  meta.has_crc = true;
  if (!writeHeader(meta, options.header_level, out, error)) return false;
  if (store)
    out.append(reinterpret_cast<const char*>(content), size);
  else
    out += packed;
  if (written) *written = std::move(meta);
  return true;
}

namespace {

// Copies `size` bytes of `in` to `out` as they are, counting their CRC.
bool storeContent(util::ByteSource& in, uint64_t size, util::ByteSink& out, uint16_t& crc,
                  std::string& error) {
  std::vector<uint8_t> buf(size_t{1} << 20);
  crc = 0;
  while (size > 0) {
    size_t got = in.read(buf.data(), static_cast<size_t>(std::min<uint64_t>(buf.size(), size)));
    if (got == 0) {
      error = "the file changed while it was read";
      return false;
    }
    crc = util::crc16Arc(crc, buf.data(), got);
    if (!out.write(buf.data(), got)) {
      error.clear();
      return false;
    }
    size -= got;
  }
  return true;
}

}  // namespace

bool packMemberStream(Header meta, uint64_t size,
                      const std::function<std::unique_ptr<util::ByteSource>()>& open_content,
                      const PackOptions& options, MemberOutput& out, std::string& error,
                      Header* written) {
  const uint64_t start = out.position();
  auto fail = [&](std::string why) {
    error = std::move(why);
    out.truncate(start);
    return false;
  };
  // The header goes first with room for the final one: the same fields, the same widths (a
  // packed size never above the original, or the member is stored).
  meta.method = methodId(staticHuffmanId(options.encoder.dictionary_bits));
  meta.original_size = meta.packed_size = size;
  meta.crc = 0;
  meta.has_crc = true;
  std::string header;
  if (!writeHeader(meta, options.header_level, header, error)) return false;
  if (!out.write(reinterpret_cast<const uint8_t*>(header.data()), header.size())) return fail("");
  bool stored = size == 0;
  if (!stored) {
    auto content = open_content();
    if (!content) return fail(error.empty() ? "cannot read the file" : error);
    EncodeResult r = encodeStaticHuffman(*content, size, options.encoder, out, size);
    if (r.refused) return fail("");
    if (!r.gave_up && r.consumed != size) return fail("the file changed while it was read");
    stored = r.gave_up || r.packed >= size;
    meta.packed_size = r.packed;
    meta.crc = r.crc;
  }
  if (stored) {
    if (!out.truncate(start + header.size())) return fail("");
    auto content = open_content();
    if (!content) return fail("cannot read the file");
    if (!storeContent(*content, size, out, meta.crc, error)) return fail(error);
    meta.method = methodId("lh0");
    meta.packed_size = size;
  }
  std::string final_header;
  if (!writeHeader(meta, options.header_level, final_header, error)) return fail(error);
  if (final_header.size() != header.size() ||
      !out.rewrite(start, reinterpret_cast<const uint8_t*>(final_header.data()),
                   final_header.size()))
    return fail(final_header.size() != header.size() ? "header changed size" : "");
  if (written) *written = std::move(meta);
  return true;
}

bool packFolder(Header meta, const PackOptions& options, std::string& out, std::string& error) {
  meta.method = methodId("lhd");
  meta.original_size = meta.packed_size = 0;
  meta.crc = 0;
  meta.has_crc = true;
  meta.dos_attributes = 0x10;
  // Folder entries keep the whole path in the folder field and an empty name.
  if (!meta.path.empty() && meta.path.back() != '\\') meta.path.push_back('\\');
  return writeHeader(meta, options.header_level, out, error);
}

}  // namespace lzh

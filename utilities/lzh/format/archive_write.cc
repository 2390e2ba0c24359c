// Packing members: kept apart from reading so that the self-extracting stub, which only
// reads, does not carry the encoder.
#include "archive.h"
#include "crc16.h"
#include "method.h"

namespace lzh {

bool packMember(Header meta, const uint8_t* content, size_t size, const PackOptions& options,
                std::string& out, std::string& error, Header* written) {
  std::string packed;
  if (size > 0) encodeStaticHuffman(content, size, options.encoder, packed);
  bool store = size == 0 || packed.size() >= size;
  meta.method = methodId(store ? "lh0" : staticHuffmanId(options.encoder.dictionary_bits));
  meta.original_size = size;
  meta.packed_size = store ? size : packed.size();
  meta.crc = crc16(0, content, size);
  meta.has_crc = true;
  if (!writeHeader(meta, options.header_level, out, error)) return false;
  if (store) out.append(reinterpret_cast<const char*>(content), size);
  else out += packed;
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

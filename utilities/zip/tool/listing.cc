#include "listing.h"

#include <cstdio>
#include <ctime>

#include "utilities/common/safe_path.h"

namespace zipkit::tool {
namespace {

// The sizes take ten digits, so the columns stay in place up to 9,999,999,999 bytes.
constexpr const char* kHeading[] = {
    "    Length  Method      Size  Ratio   Date    Time    CRC-32  Attr  Name",
    "    ------  ------      ----- -----   ----    ----   -------- ----  ----",
};
constexpr const char* kRule =
    "    ------             ------  ---                                  -------";

std::string attributeText(int attributes) {
  std::string text = "---";
  if (attributes & 0x01) text[0] = 'r';
  if (attributes & 0x02) text[1] = 'h';
  if (attributes & 0x04) text[2] = 's';
  return text;
}

std::string entryLine(const ArchiveEntry& entry) {
  std::tm local{};
  localtime_r(&entry.mtime, &local);
  char line[160];
  std::snprintf(line, sizeof line, "%10llu  %-7s%10llu%4d%%  %02d-%02d-%02d  %02d:%02d  %08x %s  ",
                static_cast<unsigned long long>(entry.size),
                methodName(entry.method, entry.flags).c_str(),
                static_cast<unsigned long long>(entry.compressed_size),
                savingPercent(entry.size, entry.compressed_size), local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100, local.tm_hour, local.tm_min, entry.crc,
                attributeText(entry.dosAttributes()).c_str());
  return line + util::printableName(entry.name);
}

}  // namespace

int savingPercent(uint64_t size, uint64_t compressed_size) {
  if (size == 0 || compressed_size >= size) return 0;
  return static_cast<int>(100 - (compressed_size * 100 + size / 2) / size);
}

std::vector<std::string> verboseListing(const Archive& archive, const std::vector<size_t>& chosen) {
  std::vector<std::string> lines(std::begin(kHeading), std::end(kHeading));
  uint64_t total_size = 0, total_compressed = 0;
  for (size_t position : chosen) {
    const ArchiveEntry& entry = archive.entries()[position];
    lines.push_back(entryLine(entry));
    total_size += entry.size;
    total_compressed += entry.compressed_size;
  }
  lines.push_back(kRule);
  char totals[160];
  std::snprintf(totals, sizeof totals, "%10llu         %10llu%4d%%%41zu",
                static_cast<unsigned long long>(total_size),
                static_cast<unsigned long long>(total_compressed),
                savingPercent(total_size, total_compressed), chosen.size());
  lines.push_back(totals);
  return lines;
}

}  // namespace zipkit::tool

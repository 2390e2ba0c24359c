// l and v: the listing of an archive, in the columns of the LHarc family.
//
//   Listing of archive : 'C:\ARC\WORK.LZH'
//
//     Name            Original      Packed  Ratio   Date     Time   Attr Type  CRC
//   --------------  ----------  ---------- ------ -------- -------- ---- ----- ----
//   NOTES.TXT            12345        4567  37.0% 26-12-22 16:58:00 a--w -lh5- 1A2B
//     The notes of the week             (v: a member's comment, when it has one)
//
// The sizes take ten digits, so the columns stay in place up to 9,999,999,999 bytes, and a line
// still fits in 80 columns.
#include <cstdio>
#include <ctime>

#include "lharc.h"
#include "member_name.h"
#include "utilities/common/safe_path.h"

namespace lzh::tool {
namespace {

constexpr const char* kHeading =
    "  Name            Original      Packed  Ratio   Date     Time   Attr Type  CRC";
constexpr const char* kRule =
    "--------------  ----------  ---------- ------ -------- -------- ---- ----- ----";

size_t displayWidth(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

std::string ratio(uint64_t packed, uint64_t original) {
  char buf[16];
  double r =
      original == 0 ? 100.0 : 100.0 * static_cast<double>(packed) / static_cast<double>(original);
  std::snprintf(buf, sizeof buf, "%5.1f%%", r > 999.9 ? 999.9 : r);
  return buf;
}

std::string dateTime(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d %02d:%02d:%02d", tm.tm_year % 100, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string attributes(const lzh::Header& m) {
  std::string a = "----";
  uint8_t at = m.dos_attributes;
  if (at & 0x20) a[0] = 'a';
  if (at & 0x04) a[1] = 's';
  if (at & 0x02) a[2] = 'h';
  a[3] = (at & 0x01) ? 'r' : 'w';
  if (m.isDirectory()) a[0] = m.symlink_target.empty() ? 'd' : 'l';
  return a;
}

void listOne(const LoadedArchive& arc, bool verbose, const std::vector<std::string>& specs) {
  std::printf("Listing of archive : '%s'\n\n%s\n%s\n", shown(arc.dos_name).c_str(), kHeading,
              kRule);
  uint64_t total_original = 0, total_packed = 0;
  int count = 0;
  for (const lzh::Header& m : arc.scan.members) {
    if (!selected(specs, m)) continue;
    std::string full = shownPath(m);
    std::string name = verbose ? full : util::printableName(lastComponent(m.hostPath()));
    if (displayWidth(name) > 14) {
      std::printf("%s\n", name.c_str());
      name.clear();
    }
    name.append(14 - displayWidth(name), ' ');
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04X", m.crc);
    std::printf("%s  %10llu  %10llu %s %s %s %s %s\n", name.c_str(),
                static_cast<unsigned long long>(m.original_size),
                static_cast<unsigned long long>(m.packed_size),
                ratio(m.packed_size, m.original_size).c_str(),
                dateTime(m.modificationTime()).c_str(), attributes(m).c_str(),
                util::printableName(m.method).c_str(), m.has_crc ? crc : "    ");
    if (verbose && !m.comment.empty())
      std::printf("  %s\n", util::printableName(m.hostText(m.comment)).c_str());
    total_original += m.original_size;
    total_packed += m.packed_size;
    ++count;
  }
  char files[32];
  std::snprintf(files, sizeof files, "%4d file%s", count, count == 1 ? "" : "s");
  std::printf("%s\n%-14s  %10llu  %10llu %s\n", kRule, files,
              static_cast<unsigned long long>(total_original),
              static_cast<unsigned long long>(total_packed),
              ratio(total_packed, total_original).c_str());
}

}  // namespace

int listArchive(Context& ctx) {
  std::vector<std::string> names = archiveNames(ctx, true);
  if (names.empty()) return kExitFatal;
  int status = kExitOk;
  for (size_t i = 0; i < names.size(); ++i) {
    LoadedArchive arc;
    if (!loadArchive(ctx, names[i], arc)) {
      status = kExitFatal;
      continue;
    }
    if (!arc.exists) {
      std::printf("Archive not found : %s\n", shown(arc.dos_name).c_str());
      status = kExitFatal;
      continue;
    }
    if (i > 0) std::printf("\n");
    if (!arc.scan.found) {
      std::printf("%s : not an LZH archive\n", shown(arc.dos_name).c_str());
      status = kExitFatal;
      continue;
    }
    listOne(arc, ctx.inv.command == 'v', ctx.inv.files);
    if (!arc.scan.error.empty()) {
      std::printf("Archive damaged : %s\n", arc.scan.damage().c_str());
      if (!arc.scan.ends_in_header) status = kExitSomeFailed;
    }
  }
  return status;
}

}  // namespace lzh::tool

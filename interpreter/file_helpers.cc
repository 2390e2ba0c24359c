#include "file_helpers.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "doslib/wildcard.h"

namespace cmd {

size_t utf8PrefixEnd(std::string_view s) {
  // Back over at most 3 continuation bytes and the lead byte of a sequence cut by the block end.
  size_t end = s.size();
  for (size_t k = 0; k < 4 && k < s.size(); ++k) {
    auto c = static_cast<unsigned char>(s[s.size() - 1 - k]);
    if ((c & 0xc0) == 0x80) continue;
    if (c >= 0xc0) end = s.size() - 1 - k;
    break;
  }
  return end;
}

namespace {

// A name as its characters: bytes for CP437, whole sequences for a host (UTF-8) name.
using Units = std::vector<std::string>;

Units byteUnits(std::string_view s) {
  Units u;
  for (char c : s) u.emplace_back(1, c);
  return u;
}

Units utf8Units(std::string_view s) {
  Units u;
  for (size_t i = 0; i < s.size();) {
    size_t len = 1;
    while (i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xc0) == 0x80) ++len;
    u.emplace_back(s.substr(i, len));
    i += len;
  }
  return u;
}

// '?' keeps the character in its place, '*' keeps the rest of the name part, anything else
// replaces; the name part and the extension separately.
std::string templateUnits(const Units& name, const Units& pattern) {
  auto split = [](const Units& s, Units& stem, Units& ext) {
    auto dot = std::find(s.rbegin(), s.rend(), ".");
    size_t at = dot == s.rend() ? s.size() : static_cast<size_t>(s.rend() - dot) - 1;
    stem.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(at));
    ext.assign(s.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1, s.size())), s.end());
  };
  auto part = [](const Units& src, const Units& pat) {
    std::string out;
    for (size_t i = 0; i < pat.size(); ++i) {
      if (pat[i] == "*") {
        for (size_t k = i; k < src.size(); ++k) out += src[k];
        return out;
      }
      if (pat[i] != "?") {
        out += pat[i];
      } else if (i < src.size()) {
        out += src[i];
      }
    }
    return out;
  };
  Units ns, ne, ps, pe;
  split(name, ns, ne);
  split(pattern, ps, pe);
  std::string stem = part(ns, ps);
  std::string ext = part(ne, pe);
  return ext.empty() ? stem : stem + "." + ext;
}

}  // namespace

std::string applyTemplate(std::string_view name, std::string_view pattern) {
  return templateUnits(byteUnits(name), byteUnits(pattern));
}

std::string applyHostTemplate(std::string_view host_name, std::string_view pattern) {
  Units p;
  // What the pattern puts in is made upper case, as DOS makes names; the host name's own
  // characters are kept.
  for (const std::string& c : byteUnits(pattern))
    p.push_back(dos::dosNameToHost(dos::foldedName(c)));
  return templateUnits(utf8Units(host_name), p);
}

bool isSpellable(const dos::DirEntry& e) { return dos::dosNameToHost(e.name) == e.host_name; }

int deleteHostFile(const std::string& host_path) {
  struct stat st;
  if (::lstat(host_path.c_str(), &st) != 0) return dos::kFileNotFound;
  // The rules of the DOS personality's own delete: no folders, no read-only files.
  bool read_only = !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
  if (S_ISDIR(st.st_mode) || read_only) return dos::kAccessDenied;
  return ::unlink(host_path.c_str()) == 0 ? 0 : dos::errorFromErrno(errno);
}

int renameHostFile(const std::string& from, const std::string& to) {
  // Never replaces, as DOS's rename.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno == EEXIST ? dos::kAccessDenied : dos::errorFromErrno(errno);
}

}  // namespace cmd

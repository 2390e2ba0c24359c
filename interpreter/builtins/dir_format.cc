#include "dir_format.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "doslib/cp437.h"
#include "doslib/wildcard.h"
#include "messages.h"

namespace cmd::builtins {

namespace {

std::string padRight(std::string_view s, size_t width) {
  std::string out(s);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string padLeft(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string lowered(std::string text, bool lower) {
  if (!lower) return text;
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The name and its extension: the extension is what follows the last dot ("." and ".." have
// none, nor has a name that starts with its only dot).
void splitName(std::string_view name, std::string_view& stem, std::string_view& ext) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name == "..") {
    stem = name, ext = {};
    return;
  }
  stem = name.substr(0, dot), ext = name.substr(dot + 1);
}

std::string dateTimeColumns(int64_t mtime) {
  time_t t = static_cast<time_t>(mtime);
  struct tm tm;
  localtime_r(&t, &tm);
  int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d  %2d:%02d%c", tm.tm_mon + 1, tm.tm_mday,
                tm.tm_year % 100, hour, tm.tm_min, tm.tm_hour < 12 ? 'a' : 'p');
  return buf;
}

}  // namespace

std::string entryLine(const dos::DirEntry& e, bool lower) {
  std::string_view stem, ext;
  splitName(e.name, stem, ext);
  std::string name = padRight(stem, 8) + " " + padRight(ext, 3);
  std::string size =
      (e.attributes & dos::kDirectory) ? " <DIR>    " : padLeft(std::to_string(e.size), 10);
  if (size[0] != ' ') size = " " + size;  // more than 9 digits: keep the columns apart
  std::string line = lowered(name, lower) + size + " " + dateTimeColumns(e.mtime);
  // A name that has an alias shows its host name after the columns, as later DOS versions
  // showed long names.
  const std::string host_name = dos::hostTextToDos(e.host_name);
  if (!e.host_name.empty() && !dos::equalsIgnoringCase(host_name, e.name)) {
    line += "  " + host_name;
  }
  return line;
}

std::string wideCell(const dos::DirEntry& e, bool lower) {
  std::string name = lowered(e.name, lower);
  if (e.attributes & dos::kDirectory) name = "[" + name + "]";
  return padRight(name, kWideCellWidth);
}

std::string bareName(const dos::DirEntry& e, bool lower) { return lowered(e.name, lower); }

std::string countLine(uint64_t files, uint64_t bytes) {
  return padLeft(std::to_string(files), 9) + msg::kFilesFooter +
         padLeft(std::to_string(bytes), 10) + msg::kBytes;
}

std::string freeLine(uint64_t bytes) {
  return padLeft(std::to_string(bytes), 28) + msg::kBytesFree;
}

std::string volumeLine(char drive, const std::string& label) {
  if (label.empty()) return std::string(msg::kVolumeInDrive) + drive + msg::kNoLabel;
  return std::string(msg::kVolumeInDrive) + drive + msg::kVolumeIs + label;
}

}  // namespace cmd::builtins

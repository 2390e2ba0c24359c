#include "core/directory_listing.h"

#include <cctype>

#include "core/screen_steps.h"

namespace tf {
namespace {

constexpr int kNameWidth = 8;
constexpr int kExtensionWidth = 3;
constexpr int kScreenWidth = 80;

// `part` in exactly `width` columns: padded with blanks, or cut with kCutMark in the last one.
std::string fitted(std::string_view part, size_t width) {
  std::string text(part.substr(0, width));
  if (part.size() > width) text.back() = kCutMark;
  text.resize(width, ' ');
  return text;
}

// The drive letter a pattern names, 0 for the current drive.
char patternDrive(std::string_view pattern) {
  if (pattern.size() >= 2 && pattern[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(pattern[0]))) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[0])));
  }
  return 0;
}

dos::DirEntry folderEntry(const char* name) {
  dos::DirEntry entry;
  entry.name = entry.host_name = name;
  entry.attributes = dos::kDirectory;
  return entry;
}

std::string numberForm(uint64_t value) { return " " + std::to_string(value) + " "; }

}  // namespace

std::string listingCell(const dos::DirEntry& entry) {
  std::string_view name = entry.name;
  // "." and ".." are names without an extension, as DOS's own listings show them.
  size_t dot = name == "." || name == ".." ? std::string_view::npos : name.rfind('.');
  std::string cell = fitted(name.substr(0, dot), kNameWidth);
  if (dot == std::string_view::npos) {
    cell += std::string(1 + kExtensionWidth, ' ');
  } else {
    cell += '.' + fitted(name.substr(dot + 1), kExtensionWidth);
  }
  cell += entry.attributes == dos::kDirectory ? "<DIR> " : "      ";
  return cell;
}

std::vector<std::string> listingLines(std::string_view first_line,
                                      const std::vector<dos::DirEntry>& entries,
                                      uint64_t free_bytes) {
  std::vector<std::string> lines{std::string(first_line)};
  std::string line;
  for (const dos::DirEntry& entry : entries) {
    if (line.size() + kListingCellWidth > kScreenWidth) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line += listingCell(entry);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  lines.push_back(numberForm(free_bytes) + "Bytes free");
  return lines;
}

void showDirectoryListing(Context& ctx, std::string_view pattern) {
  std::string full(pattern);
  const bool whole_folder = full.empty() || full.back() == '\\';
  if (whole_folder) full += "*.*";

  std::vector<dos::DirEntry> entries;
  int error = ctx.dos.list(full, entries);
  if (error != 0 && !(error == dos::kNoMoreFiles && whole_folder)) trapped(error);
  // Every DOS sub-directory holds "." and "..", which DOS's directory search gives first; the
  // host lists neither. A root has neither, so an empty root matches nothing, as on DOS.
  if (whole_folder) {
    std::string folder;
    trapped(ctx.dos.fullPath(std::string(pattern) + ".", folder));
    const bool root = folder.size() <= 3;  // "C:\"
    if (root) {
      trapped(error);
    } else {
      entries.insert(entries.begin(), {folderEntry("."), folderEntry("..")});
    }
  }

  char drive = patternDrive(full);
  if (drive == 0) drive = ctx.dos.currentDrive();
  std::string directory;
  trapped(ctx.dos.currentDirectory(drive, directory));
  dos::DiskSpace space;
  trapped(ctx.dos.diskSpace(drive, space));

  std::string first_line = std::string(1, drive) + ":\\" + directory;
  for (const std::string& line : listingLines(first_line, entries, space.free_bytes)) {
    ctx.screen.writeLine(line);
  }
}

}  // namespace tf

// DIR with DOS 5's switches: /P pauses each screenful, /W lists wide, /B bare names, /S the
// folders below too, /L lower case, /A[:]HSDAR- the entries by attribute, /O[:]NSEDG- the order.
// SET DIRCMD=... gives switches to every DIR, as in DOS 5 ("/-W" cancels one of them).
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "commands.h"
#include "common.h"
#include "dir_format.h"
#include "doslib/volume_label.h"
#include "doslib/wildcard.h"
#include "interrupt.h"
#include "messages.h"

namespace cmd::builtins {

namespace {

constexpr int kLinesPerPage = 23;  // 25 rows less the pause line and the one it scrolls into

struct DirOptions {
  bool paged = false, wide = false, bare = false, recurse = false, lower = false;
  int include = 0;                // hidden and system entries listed (by /A)
  int required = 0, refused = 0;  // attribute bits an entry must have, must not have
  std::string order;              // /O's letters, each maybe after '-'; empty: by name
};

int attributeBit(char letter) {
  switch (letter) {
    case 'H':
      return dos::kHidden;
    case 'S':
      return dos::kSystem;
    case 'D':
      return dos::kDirectory;
    case 'A':
      return dos::kArchive;
    case 'R':
      return dos::kReadOnly;
    default:
      return 0;
  }
}

// The switches of DIRCMD first, then the typed ones; a later one of a letter counts. False on a
// value DIR does not know ("/OX", "/AQ").
bool readOptions(const Arguments& dircmd, const Arguments& typed, DirOptions& o, std::string& bad) {
  std::vector<Switch> all = dircmd.switches;
  all.insert(all.end(), typed.switches.begin(), typed.switches.end());
  for (const Switch& sw : all) {
    bool on = !sw.off;
    switch (sw.letter) {
      case 'P':
        o.paged = on;
        break;
      case 'W':
        o.wide = on;
        break;
      case 'B':
        o.bare = on;
        break;
      case 'S':
        o.recurse = on;
        break;
      case 'L':
        o.lower = on;
        break;
      case 'A':
        o.include = on ? dos::kHidden | dos::kSystem : 0;
        o.required = o.refused = 0;
        for (size_t i = 0; on && i < sw.value.size(); ++i) {
          bool negated = sw.value[i] == '-' && i + 1 < sw.value.size();
          int bit = attributeBit(sw.value[negated ? ++i : i]);
          if (!bit) {
            bad = sw.as_typed;
            return false;
          }
          (negated ? o.refused : o.required) |= bit;
        }
        break;
      case 'O':
        o.order = on ? (sw.value.empty() ? "GN" : sw.value) : "";
        for (char c : o.order) {
          if (c != '-' && std::string_view("NESDG").find(c) == std::string_view::npos) {
            bad = sw.as_typed;
            return false;
          }
        }
        break;
    }
  }
  return true;
}

bool wanted(const DirOptions& o, const dos::DirEntry& e) {
  return (e.attributes & o.required) == o.required && (e.attributes & o.refused) == 0;
}

std::string upperExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? "" : dos::upperCase(name.substr(dot + 1));
}

// /O's order: each letter a key, '-' before it reversing that key; the listing's own order
// (by name) decides what all keys leave equal.
void sortEntries(std::vector<dos::DirEntry>& entries, const std::string& order) {
  if (order.empty()) return;
  std::stable_sort(
      entries.begin(), entries.end(), [&](const dos::DirEntry& a, const dos::DirEntry& b) {
        for (size_t i = 0; i < order.size(); ++i) {
          bool reverse = order[i] == '-' && i + 1 < order.size();
          char key = order[reverse ? ++i : i];
          int c = 0;
          if (key == 'N') c = dos::upperCase(a.name).compare(dos::upperCase(b.name));
          if (key == 'E') c = upperExtension(a.name).compare(upperExtension(b.name));
          if (key == 'S') c = a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
          if (key == 'D') c = a.mtime < b.mtime ? -1 : a.mtime > b.mtime ? 1 : 0;
          if (key == 'G') {
            bool da = a.attributes & dos::kDirectory, db = b.attributes & dos::kDirectory;
            c = da == db ? 0 : da ? -1 : 1;
          }
          if (c != 0) return reverse ? c > 0 : c < 0;
        }
        return false;
      });
}

// What DIR lists: a folder means everything in it; a name without extension means NAME.*.
void splitPattern(const dos::System& system, const std::string& arg, std::string& folder_part,
                  std::string& name_part) {
  std::string pattern = arg;
  int attributes = 0;
  if (!arg.empty() && !dos::hasWildcards(arg) && system.getAttributes(arg, attributes) == 0 &&
      (attributes & dos::kDirectory)) {
    pattern = arg + "\\";
  }
  std::string_view base = dos::baseName(pattern);
  if (!base.empty() && base != "." && base != ".." && base.find('.') == std::string_view::npos)
    pattern += ".*";
  if (base == "." || base == "..") pattern += "\\";
  folder_part = pattern.substr(0, pattern.size() - dos::baseName(pattern).size());
  name_part = std::string(dos::baseName(pattern));
  if (name_part.empty()) name_part = "*.*";
}

// The "." and ".." entries DOS shows in every folder but the root.
void addDotEntries(const std::string& host_folder, std::vector<dos::DirEntry>& entries) {
  const char* names[] = {".", ".."};
  const std::string paths[] = {host_folder, host_folder + "/.."};
  for (int i = 1; i >= 0; --i) {
    struct stat st;
    if (::stat(paths[i].c_str(), &st) != 0) continue;
    dos::DirEntry e;
    e.name = names[i];
    e.attributes = dos::kDirectory;
    e.mtime = st.st_mtime;
    entries.insert(entries.begin(), e);
  }
}

// One listing: the folders it walks, the lines it writes, the totals it keeps.
class Listing {
 public:
  Listing(Session& s, const DirOptions& o) : s_(s), o_(o) {}

  void line(const std::string& text) {
    if (o_.paged && lines_ == kLinesPerPage) {
      pauseForKey(s_);
      lines_ = 0;
      s_.console.nameLine("(continuing " + current_ + ")");
      ++lines_;
    }
    s_.console.nameLine(text);
    ++lines_;
  }

  // Lists the matching entries of one folder; with /S then each folder below it. False when
  // Ctrl-C stopped it.
  bool folder(const dos::ResolvedPath& where, const std::string& name_part) {
    std::vector<dos::DirEntry> entries;
    std::string dos_folder = where.dos_path;
    std::string pattern = dos_folder + (dos_folder.back() == '\\' ? "" : "\\") + name_part;
    s_.system.list(pattern, o_.include, entries);
    bool in_root = dos_folder.size() <= 3;
    if (!in_root && !o_.bare && (name_part == "*.*" || name_part == "*"))
      addDotEntries(where.host_path, entries);
    std::erase_if(entries, [&](const dos::DirEntry& e) { return !wanted(o_, e); });
    sortEntries(entries, o_.order);
    if (!entries.empty()) show(dos_folder, entries);
    if (interruptPending()) return false;
    if (o_.recurse) {
      for (const std::string& sub : subfolders(where)) {
        dos::ResolvedPath below;
        if (s_.system.resolve(sub, below) == 0 && !folder(below, name_part)) return false;
      }
    }
    return true;
  }

  uint64_t files() const { return files_; }
  uint64_t bytes() const { return bytes_; }

 private:
  // With /S each folder has its heading and its count; without, the one heading and count are
  // the command's.
  void show(const std::string& dos_folder, const std::vector<dos::DirEntry>& entries) {
    current_ = dos_folder;
    bool first = folders_++ == 0;
    uint64_t bytes = 0;
    for (const dos::DirEntry& e : entries) bytes += e.size;
    files_ += entries.size();
    bytes_ += bytes;
    if (o_.bare) {
      std::string prefix = dos_folder + (dos_folder.back() == '\\' ? "" : "\\");
      for (const dos::DirEntry& e : entries)
        line((o_.recurse ? prefix : "") + bareName(e, o_.lower));
      return;
    }
    if (o_.recurse) {
      if (!first) line("");
      line(std::string(msg::kDirectoryOf) + dos_folder);
      line("");
    }
    if (o_.wide) {
      std::string row;
      for (size_t i = 0; i < entries.size(); ++i) {
        row += wideCell(entries[i], o_.lower);
        if (i % kWideColumns == kWideColumns - 1 || i + 1 == entries.size()) {
          while (!row.empty() && row.back() == ' ') row.pop_back();
          line(row);
          row.clear();
        }
      }
    } else {
      for (const dos::DirEntry& e : entries) {
        if (interruptPending()) return;
        line(entryLine(e, o_.lower));
      }
    }
    if (o_.recurse) line(countLine(entries.size(), bytes));
  }

  // The folders right below one, by their DOS paths; links to folders are not followed, so a
  // link back up cannot make /S go round for ever.
  std::vector<std::string> subfolders(const dos::ResolvedPath& where) {
    std::vector<dos::DirEntry> entries;
    std::string prefix = where.dos_path + (where.dos_path.back() == '\\' ? "" : "\\");
    s_.system.list(prefix + "*.*", dos::kHidden | dos::kSystem, entries);
    std::vector<std::string> out;
    for (const dos::DirEntry& e : entries) {
      struct stat st;
      if (!(e.attributes & dos::kDirectory)) continue;
      if (::lstat((where.host_path + "/" + e.host_name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        continue;
      out.push_back(prefix + e.name);
    }
    return out;
  }

  Session& s_;
  const DirOptions& o_;
  std::string current_;
  int lines_ = 0;
  int folders_ = 0;
  uint64_t files_ = 0, bytes_ = 0;
};

}  // namespace

void dir(Session& s, const Invocation& call) {
  Arguments dircmd;
  std::string bad;
  if (auto text = s.env.get("DIRCMD"); text && !splitArguments(*text, "PWBSLA:O:", dircmd, bad)) {
    s.console.error(std::string(msg::kInvalidSwitch) + " - " + bad);
    return;
  }
  DirOptions o;
  if (!readOptions(dircmd, call.args, o, bad)) {
    s.console.error(std::string(msg::kInvalidSwitch) + " - " + bad);
    return;
  }
  const std::vector<std::string>& words = call.args.words;
  if (words.size() > 1) {
    s.console.error(msg::kInvalidNumberOfParameters);
    return;
  }
  std::string folder_part, name_part;
  splitPattern(s.system, words.empty() ? "" : words[0], folder_part, name_part);
  dos::ResolvedPath where;
  int err = s.system.resolve(folder_part.empty() ? "." : folder_part, where);
  if (err == dos::kInvalidDrive) {
    s.console.error(msg::kInvalidDrive);
    return;
  }
  Listing listing(s, o);
  char drive = where.drive ? where.drive : s.system.currentDrive();
  if (!o.bare) {
    listing.line("");
    const std::string root = s.system.drives().root(drive);
    listing.line(volumeLine(drive, dos::volumeLabel(root)));
    std::string serial = dos::volumeSerialNumber(root);
    if (!serial.empty()) listing.line(std::string(msg::kSerialNumber) + serial);
  }
  if (err != 0 || !where.exists) {
    s.console.error(msg::kPathNotFound);
    return;
  }
  if (!o.bare && !o.recurse) {
    listing.line(std::string(msg::kDirectoryOf) + where.dos_path);
    listing.line("");
  }
  if (!listing.folder(where, name_part)) return;
  if (listing.files() == 0) {
    s.console.error(msg::kFileNotFound);
    return;
  }
  if (o.bare) return;
  dos::DiskSpace space;
  s.system.diskSpace(where.drive, space);
  if (o.recurse) {
    listing.line("");
    listing.line(msg::kTotalFilesListed);
  }
  listing.line(countLine(listing.files(), listing.bytes()));
  listing.line(freeLine(space.free_bytes));
}

}  // namespace cmd::builtins

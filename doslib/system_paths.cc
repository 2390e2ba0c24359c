// Resolving DOS paths against the host, component by component.
#include <cctype>

#include "doslib/cp437.h"
#include "doslib/host_entries.h"
#include "doslib/host_fs.h"
#include "doslib/system.h"
#include "doslib/wildcard.h"

namespace dos {
namespace {

constexpr std::string_view kSeparators = "\\/";

// Splits off a "X:" prefix; returns the letter (upper case) or 0.
char takeDrive(std::string_view& path) {
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0]))) {
    return 0;
  }
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  path.remove_prefix(2);
  return letter;
}

std::string_view withoutTrailingDots(std::string_view name) {
  const size_t end = name.find_last_not_of('.');
  return end == std::string_view::npos ? name : name.substr(0, end + 1);
}

std::string joinAll(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& part : parts) path = host::join(path, part);
  return path;
}

}  // namespace

int System::resolve(std::string_view dos_path, ResolvedPath& out) const {
  char letter = takeDrive(dos_path);
  if (letter == 0) letter = current_drive_;
  if (!drives_.isMapped(letter)) return kInvalidDrive;
  // A NUL would cut the host name short and name another file than the one typed.
  if (dos_path.find('\0') != std::string_view::npos) return kPathNotFound;
  const std::string& root = drives_.root(letter);

  // Host names of the folders walked so far, and their DOS names; a relative path starts in the
  // drive's directory.
  std::vector<std::string> parts, dos_parts;
  const bool absolute = !dos_path.empty() && kSeparators.find(dos_path[0]) != std::string::npos;
  if (!absolute) {
    for (std::string_view part : host::split(current_host_[letter - 'A'], "/")) {
      parts.emplace_back(part);
    }
    for (std::string_view part : host::split(dosDirectory(letter), "\\")) {
      dos_parts.emplace_back(part);
    }
  }
  const std::vector<std::string_view> components = host::split(dos_path, kSeparators);
  bool exists = true;
  std::string folder = joinAll(root, parts);
  for (size_t k = 0; k < components.size(); ++k) {
    const std::string_view component = components[k];
    const bool last = k + 1 == components.size();
    if (component == ".") continue;
    if (component == "..") {
      if (!parts.empty()) {  // no further than the root, as DOS
        parts.pop_back();
        dos_parts.pop_back();
      }
      folder = joinAll(root, parts);
      continue;
    }
    std::string host_name, dos_name;
    bool is_dir = false;
    int error = host::findEntry(*names_, folder, component, host_name, is_dir, &dos_name);
    const std::string_view bare = withoutTrailingDots(component);
    if (error == kFileNotFound && bare != component) {
      // DOS reads "README." as README: a trailing dot only says "no extension".
      error = host::findEntry(*names_, folder, bare, host_name, is_dir, &dos_name);
    }
    if (error == kFileNotFound && last) {
      // A name made through DOS is made upper case, as DOS makes it.
      dos_name = foldedName(bare);
      host_name = dosNameToHost(dos_name);
      exists = false;
    } else if (error == kFileNotFound) {
      return kPathNotFound;
    } else if (error != kOk) {
      return error;
    } else if (!last && !is_dir) {
      return kPathNotFound;
    }
    parts.push_back(std::move(host_name));
    dos_parts.push_back(std::move(dos_name));
    folder = host::join(folder, parts.back());
  }

  out.drive = letter;
  out.host_path = folder;
  out.exists = exists;
  out.dos_path = std::string{letter, ':', '\\'};
  for (size_t i = 0; i < dos_parts.size(); ++i) {
    if (i > 0) out.dos_path += '\\';
    out.dos_path += dos_parts[i];
  }
  return kOk;
}

}  // namespace dos

// Host path helpers: joining, splitting and comparing '/'-separated paths.
#include <string>

#include "doslib/host_fs.h"
#include "doslib/wildcard.h"

namespace dos::host {

std::string join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool isProgramName(std::string_view name) {
  if (name.size() < 4 || name[name.size() - 4] != '.') return false;
  const std::string extension = upperCase(name.substr(name.size() - 3));
  return extension == "COM" || extension == "EXE";
}

std::string relativeTo(const std::string& root, const std::string& host_path) {
  if (host_path.size() <= root.size()) return "";
  std::string rest = host_path.substr(root.size());
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  return rest;
}

bool isWithin(const std::string& root, std::string_view path) {
  if (root == "/") return !path.empty() && path.front() == '/';
  if (path.substr(0, root.size()) != root) return false;
  return path.size() == root.size() || path[root.size()] == '/';
}

}  // namespace dos::host

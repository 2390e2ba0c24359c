#include "fake_dos_services.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "doslib/dos_name.h"
#include "doslib/wildcard.h"

namespace tf::testing {
namespace {

std::string rootKey(char letter) { return std::string(1, letter) + ":"; }

std::string parentOf(const std::string& key) {
  size_t slash = key.rfind('\\');
  return slash == std::string::npos ? "" : key.substr(0, slash);
}

std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : std::string(path) + "\\") {
    if (c != '\\' && c != '/') {
      part += c;
      continue;
    }
    if (!part.empty()) parts.push_back(part);
    part.clear();
  }
  return parts;
}

}  // namespace

FakeDosServices::FakeDosServices() { addDrive('C'); }

void FakeDosServices::addDrive(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  current_dirs_.try_emplace(letter, rootKey(letter));
}

void FakeDosServices::addDirectory(std::string_view path) {
  char letter = current_drive_;
  if (path.size() >= 2 && path[1] == ':') {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path.remove_prefix(2);
  }
  addDrive(letter);
  std::string key = rootKey(letter);
  for (const std::string& part : components(path)) {
    key += "\\" + dos::upperCase(part);
    nodes_.try_emplace(key, Node{part, true, 16, ""});
  }
}

void FakeDosServices::addFile(std::string_view path, std::string_view content, int attributes) {
  std::string text(path);
  size_t slash = text.find_last_of("\\/");
  if (slash != std::string::npos && slash > 2) addDirectory(text.substr(0, slash));
  Resolved where = resolve(path);
  nodes_[where.key] = Node{where.name, false, attributes, std::string(content)};
}

void FakeDosServices::failWith(std::string_view operation, int error) {
  failures_[std::string(operation)] = error;
}

int FakeDosServices::failure(std::string_view operation) const {
  auto it = failures_.find(operation);
  return it == failures_.end() ? 0 : it->second;
}

FakeDosServices::Resolved FakeDosServices::resolve(std::string_view path) const {
  Resolved out;
  char letter = current_drive_;
  if (path.size() >= 2 && path[1] == ':') {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path.remove_prefix(2);
  }
  auto drive = current_dirs_.find(letter);
  if (drive == current_dirs_.end()) return Resolved{15, "", "", ""};
  bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  std::string key = absolute ? rootKey(letter) : drive->second;
  std::vector<std::string> parts = components(path);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (key.size() > 2 && !isFolder(key)) return Resolved{3, "", "", ""};
    const std::string& part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      if (key.size() > 2) key = parentOf(key);
      continue;
    }
    key += "\\" + dos::upperCase(part);
    out.name = part;
  }
  out.key = key;
  out.parent = key.size() > 2 ? parentOf(key) : "";
  if (!out.parent.empty() && out.parent.size() > 2 && !isFolder(out.parent)) out.error = 3;
  return out;
}

bool FakeDosServices::isFolder(const std::string& key) const {
  if (key.size() == 2) return current_dirs_.count(key[0]) > 0;
  auto it = nodes_.find(key);
  return it != nodes_.end() && it->second.directory;
}

std::string FakeDosServices::displayPath(const std::string& key) const {
  std::string shown;
  for (size_t slash = key.find('\\'); slash != std::string::npos;
       slash = key.find('\\', slash + 1)) {
    size_t next = key.find('\\', slash + 1);
    std::string prefix = key.substr(0, next);
    if (!shown.empty()) shown += "\\";
    shown += nodes_.at(prefix).name;
  }
  return shown;
}

bool FakeDosServices::exists(std::string_view path) const {
  Resolved where = resolve(path);
  return where.error == 0 && (where.key.size() == 2 || nodes_.count(where.key) > 0);
}

bool FakeDosServices::isDirectory(std::string_view path) const {
  Resolved where = resolve(path);
  return where.error == 0 && isFolder(where.key);
}

std::string FakeDosServices::contents(std::string_view path) const {
  Resolved where = resolve(path);
  auto it = nodes_.find(where.key);
  return it == nodes_.end() ? "" : it->second.content;
}

int FakeDosServices::setCurrentDrive(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (current_dirs_.count(letter) == 0) return 15;
  current_drive_ = letter;
  return 0;
}

int FakeDosServices::currentDirectory(char letter, std::string& directory) {
  if (int error = failure("currentDirectory")) return error;
  if (letter == 0) letter = current_drive_;
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  auto drive = current_dirs_.find(letter);
  if (drive == current_dirs_.end()) return 15;
  directory = displayPath(drive->second);
  return 0;
}

int FakeDosServices::changeDirectory(std::string_view path) {
  if (int error = failure("changeDirectory")) return error;
  Resolved where = resolve(path);
  if (where.error != 0) return where.error;
  if (!isFolder(where.key)) return 3;
  current_dirs_[where.key[0]] = where.key;
  return 0;
}

int FakeDosServices::makeDirectory(std::string_view path) {
  if (int error = failure("makeDirectory")) return error;
  Resolved where = resolve(path);
  if (where.error != 0) return where.error;
  if (where.key.size() == 2 || nodes_.count(where.key) > 0) return 5;
  nodes_[where.key] = Node{where.name, true, 16, ""};
  return 0;
}

int FakeDosServices::removeDirectory(std::string_view path) {
  if (int error = failure("removeDirectory")) return error;
  Resolved where = resolve(path);
  if (where.error != 0) return where.error;
  if (where.key.size() == 2) return 16;
  if (!isFolder(where.key)) return 3;
  for (const auto& [letter, current] : current_dirs_) {
    if (current == where.key) return 16;
  }
  auto next = nodes_.upper_bound(where.key);
  if (next != nodes_.end() && next->first.rfind(where.key + "\\", 0) == 0) return 5;
  nodes_.erase(where.key);
  return 0;
}

int FakeDosServices::deleteFile(std::string_view path) {
  if (int error = failure("deleteFile")) return error;
  Resolved where = resolve(path);
  if (where.error != 0) return where.error;
  auto it = nodes_.find(where.key);
  if (it == nodes_.end()) return 2;
  if (it->second.directory || (it->second.attributes & 1) != 0) return 5;
  nodes_.erase(it);
  return 0;
}

int FakeDosServices::rename(std::string_view from, std::string_view to) {
  if (int error = failure("rename")) return error;
  Resolved source = resolve(from), target = resolve(to);
  if (source.error != 0) return source.error;
  if (nodes_.count(source.key) == 0) return 2;
  if (target.error != 0) return target.error;
  if (target.key.size() == 2 || nodes_.count(target.key) > 0) return 5;
  std::map<std::string, Node> moved;
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    if (it->first == source.key || it->first.rfind(source.key + "\\", 0) == 0) {
      moved[target.key + it->first.substr(source.key.size())] = it->second;
      it = nodes_.erase(it);
    } else {
      ++it;
    }
  }
  moved[target.key].name = target.name;
  nodes_.merge(moved);
  return 0;
}

int FakeDosServices::getAttributes(std::string_view path, int& attributes) {
  if (int error = failure("getAttributes")) return error;
  Resolved where = resolve(path);
  if (where.error != 0) return where.error;
  auto it = nodes_.find(where.key);
  if (it == nodes_.end()) return 2;
  attributes = it->second.attributes;
  return 0;
}

int FakeDosServices::setAttributes(std::string_view path, int attributes) {
  if (int error = failure("setAttributes")) return error;
  Resolved where = resolve(path);
  if (where.error != 0) return where.error;
  auto it = nodes_.find(where.key);
  if (it == nodes_.end()) return 2;
  it->second.attributes = (attributes & ~16) | (it->second.directory ? 16 : 0);
  return 0;
}

int FakeDosServices::openForReading(std::string_view path) {
  if (int error = failure("openForReading")) return error;
  Resolved where = resolve(path);
  if (where.error != 0) return where.error;
  auto it = nodes_.find(where.key);
  if (it == nodes_.end()) return 2;
  return it->second.directory ? 5 : 0;
}

int FakeDosServices::appendToFile(std::string_view path, std::string_view text) {
  if (int error = failure("appendToFile")) return error;
  Resolved where = resolve(path);
  if (where.error != 0) return where.error;
  if (where.key.size() == 2) return 5;
  auto [it, created] = nodes_.try_emplace(where.key, Node{where.name, false, 32, ""});
  if (it->second.directory || (!created && (it->second.attributes & 1) != 0)) return 5;
  it->second.content += text;
  return 0;
}

int FakeDosServices::fullPath(std::string_view path, std::string& full) {
  Resolved where = resolve(path);
  if (where.error != 0) return where.error;
  full = where.key.size() == 2 ? where.key + "\\" : where.key;
  return 0;
}

int FakeDosServices::openForAppending(std::string_view path, int& handle) {
  if (int error = failure("openForAppending")) return error;
  if (int error = appendToFile(path, "")) return error;
  handle = next_handle_++;
  open_files_[handle] = resolve(path).key;
  return 0;
}

int FakeDosServices::writeToFile(int handle, std::string_view text) {
  if (int error = failure("writeToFile")) return error;
  auto it = open_files_.find(handle);
  if (it == open_files_.end()) return 6;
  auto node = nodes_.find(it->second);
  if (node == nodes_.end()) return 6;
  node->second.content += text;
  return 0;
}

int FakeDosServices::closeFile(int handle) {
  open_files_.erase(handle);
  return 0;
}

int FakeDosServices::list(std::string_view pattern, std::vector<dos::DirEntry>& out) {
  if (int error = failure("list")) return error;
  std::string text(pattern);
  size_t cut = text.find_last_of("\\/:");
  std::string folder = cut == std::string::npos ? "" : text.substr(0, cut + 1);
  std::string mask = cut == std::string::npos ? text : text.substr(cut + 1);
  if (mask.empty()) mask = "*.*";
  Resolved where = resolve(folder);
  if (where.error != 0) return where.error;
  if (!isFolder(where.key)) return 3;
  out.clear();
  std::vector<const Node*> children;
  std::vector<std::string> names;
  for (const auto& [key, node] : nodes_) {
    if (parentOf(key) != where.key) continue;
    children.push_back(&node);
    names.push_back(node.name);
  }
  const dos::FolderNames table(std::move(names));  // the DOS names, as the real listing has them
  for (size_t i = 0; i < children.size(); ++i) {
    const Node& node = *children[i];
    if ((node.attributes & 6) != 0 || !dos::matchesWildcard(mask, table.dosName(i))) continue;
    out.push_back(
        dos::DirEntry{table.dosName(i), node.name, node.attributes, node.content.size(), 0});
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return out.empty() ? 18 : 0;
}

int FakeDosServices::diskSpace(char letter, dos::DiskSpace& out) {
  if (int error = failure("diskSpace")) return error;
  if (letter == 0) letter = current_drive_;
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (current_dirs_.count(letter) == 0) return 15;
  auto it = disk_space_.find(letter);
  if (it != disk_space_.end()) {
    out = it->second;
  } else {
    out = dos::DiskSpace{};
    out.sectors_per_cluster = 8;
    out.total_clusters = 262144;
    out.free_clusters = 131072;
    out.total_bytes = out.total_clusters * 4096;
    out.free_bytes = out.free_clusters * 4096;
  }
  return 0;
}

}  // namespace tf::testing

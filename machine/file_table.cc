#include "machine/file_table.h"

#include <unistd.h>

namespace machine {

int FileTable::add(OpenFile file) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i]) {
      entries_[i] = std::move(file);
      return static_cast<int>(i);
    }
  }
  if (entries_.size() >= kSize) return -1;
  entries_.push_back(std::move(file));
  return static_cast<int>(entries_.size() - 1);
}

OpenFile* FileTable::at(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size()) || !entries_[index]) return nullptr;
  return &*entries_[index];
}

void FileTable::addRef(int index) {
  if (OpenFile* f = at(index)) ++f->refs;
}

void FileTable::release(int index) {
  OpenFile* f = at(index);
  if (!f) return;
  if (--f->refs > 0) return;
  if (f->kind != OpenFile::kStandard && f->fd >= 0) ::close(f->fd);
  entries_[index].reset();
}

std::vector<const OpenFile*> FileTable::openOn(dev_t dev, ino_t ino) const {
  std::vector<const OpenFile*> out;
  for (const auto& e : entries_) {
    if (e && e->kind == OpenFile::kFile && e->dev == dev && e->ino == ino) out.push_back(&*e);
  }
  return out;
}

FileTable::~FileTable() {
  for (auto& e : entries_) {
    if (e && e->kind != OpenFile::kStandard && e->fd >= 0) ::close(e->fd);
  }
}

}  // namespace machine

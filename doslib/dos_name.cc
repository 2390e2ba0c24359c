// The DOS name rule: 8.3 names as they are, aliases for the rest, settled folder by folder.
#include "doslib/dos_name.h"

#include <algorithm>
#include <cstdint>

#include "doslib/cp437.h"
#include "doslib/wildcard.h"

namespace dos {
namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kExtensionLength = 3;
constexpr int kHashCharacters = 5;
constexpr uint32_t kHashRange = 36u * 36u * 36u * 36u * 36u;  // 36^kHashCharacters
constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Characters DOS allows in a name besides letters and digits; every byte from 128 up is a
// character of the code page, except the two that stand for "something else": 0xFE is what a
// character CP437 lacks becomes, 0xFF is the blank that looks like a space.
bool isNameCharacter(uint8_t b) {
  if (b >= 0x80) return b < 0xFE;
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(b)) != std::string_view::npos;
}

bool isAsciiAlphanumeric(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

char asciiUpper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// FNV-1a, 64 bits, over the exact host bytes. Part of every alias: changing it renames files.
uint64_t nameHash(std::string_view host_name) {
  uint64_t hash = 14695981039346656037ull;
  for (char ch : host_name) {
    hash ^= static_cast<uint8_t>(ch);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The name without its leading dots and blanks, split at its last dot.
void splitForAlias(std::string_view host_name, std::string_view& base, std::string_view& ext) {
  const size_t start = host_name.find_first_not_of(". ");
  const std::string_view rest =
      start == std::string_view::npos ? std::string_view() : host_name.substr(start);
  const size_t dot = rest.rfind('.');
  base = dot == std::string_view::npos ? rest : rest.substr(0, dot);
  ext = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
}

// What an alias is made of, packed into one number: the hash (bits 32 up), the readable
// character (bits 24-31) and up to three characters of extension (bits 0-23, unused ones 0).
// Names with the same key want the same alias.
uint64_t aliasKey(std::string_view host_name) {
  std::string_view base, ext;
  splitForAlias(host_name, base, ext);
  char readable = '_';
  for (char ch : base) {
    if (isAsciiAlphanumeric(ch)) {
      readable = asciiUpper(ch);
      break;
    }
  }
  // The extension: the first three characters of the host's that an alias may hold (ASCII only,
  // so that every alias can be typed anywhere), upper case.
  uint64_t extension = 0;
  int kept = 0;
  for (char ch : ext) {
    if (kept == static_cast<int>(kExtensionLength)) break;
    if (static_cast<uint8_t>(ch) < 0x80 && isNameCharacter(static_cast<uint8_t>(ch))) {
      extension |= static_cast<uint64_t>(static_cast<uint8_t>(asciiUpper(ch))) << (16 - 8 * kept);
      ++kept;
    }
  }
  const uint64_t hash = nameHash(host_name) % kHashRange;
  return (hash << 32) | (static_cast<uint64_t>(static_cast<uint8_t>(readable)) << 24) | extension;
}

// readable + hash ~ number . extension, the hash cut so that the base stays within 8 characters.
std::string aliasFromKey(uint64_t key, int number) {
  char stem[1 + kHashCharacters];
  stem[0] = static_cast<char>((key >> 24) & 0xFF);
  uint32_t value = static_cast<uint32_t>(key >> 32);
  for (int i = kHashCharacters; i >= 1; --i) {
    stem[i] = kDigits[value % 36];
    value /= 36;
  }
  const std::string tail = "~" + std::to_string(number);
  const size_t stem_length = kBaseLength - std::min(tail.size(), kBaseLength - 1);
  std::string alias(stem, std::min(stem_length, sizeof stem));
  alias += tail;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const char ch = static_cast<char>((key >> shift) & 0xFF);
    if (ch == 0) break;
    if (shift == 16) alias += '.';
    alias += ch;
  }
  return alias;
}

}  // namespace

bool isDosName(std::string_view name) {
  if (name.empty()) return false;
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > kBaseLength || ext.size() > kExtensionLength) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;  // "NAME." is "NAME"
  for (std::string_view part : {base, ext}) {
    for (char ch : part) {
      if (!isNameCharacter(static_cast<uint8_t>(ch))) return false;  // a second dot too
    }
  }
  return !isDeviceName(name);
}

NameShape shapeOf(std::string_view host_name) {
  NameShape shape;
  std::string cp437;
  if (host_name.size() > kBaseLength + 1 + kExtensionLength || !exactCp437(host_name, cp437) ||
      !isDosName(cp437)) {
    return shape;
  }
  shape.dos = foldedName(cp437);
  shape.kind = shape.dos == cp437 ? NameKind::kDosName : NameKind::kFoldable;
  return shape;
}

std::string aliasOf(std::string_view host_name, int number) {
  return aliasFromKey(aliasKey(host_name), number);
}

std::string dosNameAlone(std::string_view host_name) {
  NameShape shape = shapeOf(host_name);
  return shape.kind == NameKind::kLong ? aliasOf(host_name) : std::move(shape.dos);
}

FolderNames::FolderNames(std::vector<std::string> host_names)
    : host_names_(std::move(host_names)), dos_names_(host_names_.size()) {
  const size_t count = host_names_.size();
  std::vector<std::string> plain(count);  // the upper-cased name, for names that fit 8.3
  std::vector<NameKind> kinds(count);
  // Plain names first: they own their DOS name whatever else the folder holds.
  std::unordered_map<std::string_view, size_t> owners;
  owners.reserve(count);
  std::vector<size_t> foldable;
  std::vector<std::pair<uint64_t, size_t>> aliased;  // alias key, entry
  for (size_t i = 0; i < count; ++i) {
    NameShape shape = shapeOf(host_names_[i]);
    kinds[i] = shape.kind;
    if (shape.kind == NameKind::kLong) {
      aliased.emplace_back(aliasKey(host_names_[i]), i);
      continue;
    }
    plain[i] = std::move(shape.dos);
    if (shape.kind == NameKind::kDosName) {
      owners.emplace(plain[i], i);
    } else {
      foldable.push_back(i);
    }
  }
  // A name that is a DOS name once upper-cased has it unless a twin stored upper case has it;
  // of several twins, the first in byte order (the one a typed name reaches) keeps it.
  for (size_t i : foldable) {
    auto [it, fresh] = owners.emplace(plain[i], i);
    if (fresh) continue;
    size_t loser = i;
    if (kinds[it->second] == NameKind::kFoldable && host_names_[i] < host_names_[it->second]) {
      loser = it->second;
      it->second = i;
    }
    aliased.emplace_back(aliasKey(host_names_[loser]), loser);
  }
  for (const auto& [name, i] : owners) dos_names_[i] = plain[i];
  // Aliases: names of one key numbered in byte order, skipping numbers a real name holds. Only
  // a real name with '~' can hold one; and only numbers from 10 on, where the hash is cut, can
  // meet another key's alias (keys are taken in order, so that this settles the same every time).
  bool real_tilde = false;
  for (const auto& [name, i] : owners) real_tilde = real_tilde || name.find('~') != name.npos;
  std::sort(aliased.begin(), aliased.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : host_names_[a.second] < host_names_[b.second];
  });
  std::unordered_map<std::string, size_t> cut_aliases;
  const auto taken = [&](const std::string& alias) {
    return (real_tilde && owners.count(alias) != 0) || cut_aliases.count(alias) != 0;
  };
  int number = 0;
  for (size_t k = 0; k < aliased.size(); ++k) {
    const auto [key, i] = aliased[k];
    if (k == 0 || aliased[k - 1].first != key) number = 1;
    std::string alias = aliasFromKey(key, number);
    while (taken(alias)) alias = aliasFromKey(key, ++number);
    if (number >= 10) cut_aliases.emplace(alias, i);
    ++number;
    dos_names_[i] = std::move(alias);
  }
}

void FolderNames::buildIndexes() const {
  std::call_once(indexed_, [this] {
    by_dos_name_.reserve(dos_names_.size());
    by_host_name_.reserve(host_names_.size());
    for (size_t i = 0; i < dos_names_.size(); ++i) {
      by_dos_name_.emplace(dos_names_[i], i);
      by_host_name_.emplace(host_names_[i], i);
    }
  });
}

void FolderNames::buildTypedIndex() const {
  std::call_once(typed_indexed_, [this] {
    by_typed_name_.reserve(host_names_.size());
    const auto typedAs = [this](std::string text, size_t i) {
      auto [it, fresh] = by_typed_name_.emplace(foldedName(text), i);
      if (!fresh && host_names_[i] < host_names_[it->second]) it->second = i;
    };
    for (size_t i = 0; i < host_names_.size(); ++i) {
      std::string typed = hostTextToDos(host_names_[i]);
      std::string with_controls = hostTextToDos(host_names_[i], true);
      if (with_controls != typed) typedAs(std::move(with_controls), i);
      typedAs(std::move(typed), i);
    }
  });
}

size_t FolderNames::findTypedName(std::string_view typed) const {
  buildTypedIndex();
  const auto it = by_typed_name_.find(foldedName(typed));
  return it == by_typed_name_.end() ? npos : it->second;
}

size_t FolderNames::findDosName(std::string_view dos_name) const {
  buildIndexes();
  const std::string folded = foldedName(dos_name);
  const auto it = by_dos_name_.find(folded);
  return it == by_dos_name_.end() ? npos : it->second;
}

size_t FolderNames::findHostName(std::string_view host_name) const {
  buildIndexes();
  const auto it = by_host_name_.find(host_name);
  return it == by_host_name_.end() ? npos : it->second;
}

}  // namespace dos

// The DOS name of every host name: 8.3, upper case, CP437, unique within its folder.
//
// A host name that converts to CP437 and fits 8.3 once upper-cased ("readme.txt") is shown
// upper-cased ("README.TXT"). Every other name (too long, blanks, several dots, a leading dot,
// characters DOS refuses or CP437 lacks, a device name, or a case twin that loses its plain
// name) gets an alias in VFAT's form: one readable character, five characters of a hash of the
// exact host bytes, "~1", and the first three valid characters of the extension:
//     "Meeting notes 2026.txt" -> "MC4Z8J~1.TXT"   (the hash characters vary with the name)
// The alias is a function of the host name alone, so it is the same in every process and on
// every run, and nothing is ever written to keep it. The number after '~' grows only on a true
// clash: another name of the same folder whose readable character, hash and extension are the
// same (one chance in 36^5 for two names sharing the character and extension), or a real name
// equal to the alias. Clashes are settled in the byte order of the host names.
//
// So a file's DOS name changes only when its own host name changes, except in these two cases,
// which no scheme without a stored name can avoid (two names cannot both have one DOS name):
//  - case twins: of "notes.txt" and "NOTES.TXT" the one already stored upper case keeps
//    "NOTES.TXT"; among twins none of which is upper case, the first in byte order keeps it (the
//    one a typed "NOTES.TXT" has always reached). The others get aliases.
//  - a true clash as above: the name later in byte order takes the next number.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

// What a host name is to DOS.
enum class NameKind {
  kDosName,   // already a DOS name: fits 8.3, upper case, CP437 ("README.TXT")
  kFoldable,  // a DOS name once upper-cased ("readme.txt"), unless a case twin has it
  kLong,      // needs an alias
};

struct NameShape {
  NameKind kind = NameKind::kLong;
  std::string dos;  // the upper-cased CP437 name for kDosName and kFoldable; "" for kLong
};

// How DOS sees one host name on its own (no neighbours considered).
NameShape shapeOf(std::string_view host_name);

// True when CP437 `name` is a valid DOS file name in any case: a base of 1 to 8 characters, an
// optional dot and an extension of 1 to 3, only characters DOS allows in names, not a device.
bool isDosName(std::string_view name);

// The alias of a host name with clash number `number` (1 unless it clashes).
std::string aliasOf(std::string_view host_name, int number = 1);

// The DOS name a host name has on its own, as in a folder where no case twin or clash takes its
// name: its upper-cased name when it fits 8.3, else its alias. For a name that is gone (or not
// yet made); an entry of a folder has the DOS name FolderNames gives it.
std::string dosNameAlone(std::string_view host_name);

// The DOS names of the entries of one folder, all of them at once (they depend on each other
// only through case twins and clashes, as above). Entries are given by host name, in any order;
// `dosName(i)` is the DOS name of the i-th one given.
class FolderNames {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  explicit FolderNames(std::vector<std::string> host_names);
  FolderNames(const FolderNames&) = delete;
  FolderNames& operator=(const FolderNames&) = delete;

  size_t size() const { return host_names_.size(); }
  const std::string& hostName(size_t i) const { return host_names_[i]; }
  const std::string& dosName(size_t i) const { return dos_names_[i]; }
  // The entry whose DOS name is `dos_name` in any case, or npos.
  size_t findDosName(std::string_view dos_name) const;
  // The entry with exactly this host name, or npos.
  size_t findHostName(std::string_view host_name) const;
  // The first entry in byte order whose host name, as DOS text (hostTextToDos, control
  // characters kept or not), is `typed` in any case: a host name typed in full. Or npos.
  size_t findTypedName(std::string_view typed) const;

 private:
  // The indexes, built on the first lookup (a listing needs none); safe from any thread.
  void buildIndexes() const;
  void buildTypedIndex() const;

  std::vector<std::string> host_names_;
  std::vector<std::string> dos_names_;
  mutable std::once_flag indexed_;
  mutable std::unordered_map<std::string_view, size_t> by_dos_name_;
  mutable std::unordered_map<std::string_view, size_t> by_host_name_;
  mutable std::once_flag typed_indexed_;
  mutable std::unordered_map<std::string, size_t> by_typed_name_;  // folded DOS text
};

}  // namespace dos

// DOS file attributes on a POSIX host.
#pragma once

namespace dos {

enum Attribute : int {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kVolumeLabel = 0x08,
  kDirectory = 0x10,
  kArchive = 0x20,
};

}  // namespace dos

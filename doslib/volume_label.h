// A drive's volume label (what VOL, DIR, FORMAT and CHKDSK show). A drive is a host folder, so
// the label is kept beside its contents, in the extended attribute user.DOSVOLUME of the folder:
// it survives FORMAT emptying the folder and never shows up as a file.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// The label of the drive whose host folder is `drive_root`, CP437; "" when it has none.
std::string volumeLabel(const std::string& drive_root);

// Upper-cases and checks a label as DOS's FORMAT and LABEL did: at most 11 characters, none of
// * ? / \ | . , ; : + = < > [ ] " and no control characters. False when it is not a label.
bool normaliseVolumeLabel(std::string_view typed, std::string& label);

// Stores (or, for "", removes) the label of a drive's host folder. 0, or a DOS error (5 where
// extended attributes are not supported).
int setVolumeLabel(const std::string& drive_root, std::string_view label);

// The serial number DOS 4 and later show with the label ("Volume Serial Number is 1A2B-3C4D"),
// as text. It is derived from the folder's own identity on its file system, so it is the same in
// every process and on every run, and a folder made anew (as a disk formatted anew) gets another;
// nothing is written to find it. "" when the folder cannot be reached.
std::string volumeSerialNumber(const std::string& drive_root);

}  // namespace dos

#include "dos/current_drive.h"

#include <algorithm>
#include <limits>

namespace tf {
namespace {

// DOS's function 47h answer area: 64 bytes, of which the last must hold the NUL.
constexpr size_t kDosBufferSize = 64;
constexpr int16_t kLengthWithoutNul = 63;
constexpr int kLastDriveNumber = 26;  // Z

}  // namespace

void CurrentDrive(DosServices& dos, int16_t& letter_code) {
  letter_code = static_cast<int16_t>(static_cast<unsigned char>(dos.currentDrive()));
}

void CurrentDirectory(DosServices& dos, const std::string& drive_text, std::string& buffer,
                      int16_t& length) {
  int drive = drive_text.empty() ? 0 : static_cast<unsigned char>(drive_text[0]) & 31;
  if (drive > kLastDriveNumber) {
    length = -1;
    return;
  }
  char letter = drive == 0 ? 0 : static_cast<char>('A' + drive - 1);
  std::string directory;
  if (dos.currentDirectory(letter, directory) != 0) {
    length = -1;
    return;
  }
  std::string answer = directory + '\0';
  if (buffer.size() < answer.size()) buffer.resize(answer.size(), ' ');
  std::copy(answer.begin(), answer.end(), buffer.begin());

  size_t scan_limit = std::max(kDosBufferSize, buffer.size());
  size_t nul = buffer.find('\0');
  if (nul == std::string::npos || nul >= scan_limit) {
    length = kLengthWithoutNul;
  } else {
    length = static_cast<int16_t>(std::min<size_t>(nul, std::numeric_limits<int16_t>::max()));
  }
}

}  // namespace tf

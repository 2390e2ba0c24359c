// DOS's character devices as names: in any folder, with any extension or a colon, "NUL",
// "C:\TMP\NUL.TXT" and "CON:" name the device, never a file.
#pragma once

#include <string_view>

namespace cmd {

enum class Device {
  kNone,
  kNul,      // NUL: reads nothing, swallows what is written
  kCon,      // CON: the console
  kPrinter,  // PRN, LPT1-LPT3: no printer is reached; written text is swallowed, as by NUL
  kAux,      // AUX, COM1-COM4: no serial line either; as NUL
};

Device deviceOf(std::string_view name);

// True for the devices that behave as NUL here (NUL, the printers, the serial lines).
inline bool actsAsNul(Device d) {
  return d == Device::kNul || d == Device::kPrinter || d == Device::kAux;
}

}  // namespace cmd

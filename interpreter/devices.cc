#include "devices.h"

#include <string>

#include "doslib/wildcard.h"

namespace cmd {

Device deviceOf(std::string_view name) {
  std::string base = dos::upperCase(dos::baseName(name));
  if (!base.empty() && base.back() == ':') base.pop_back();
  size_t dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  if (base == "NUL") return Device::kNul;
  if (base == "CON") return Device::kCon;
  if (base == "PRN" || base == "LPT1" || base == "LPT2" || base == "LPT3") return Device::kPrinter;
  if (base == "AUX" || base == "COM1" || base == "COM2" || base == "COM3" || base == "COM4")
    return Device::kAux;
  return Device::kNone;
}

}  // namespace cmd

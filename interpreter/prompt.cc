#include "prompt.h"

#include <cctype>
#include <ctime>
#include <utility>
#include <vector>

#include "doslib/dos_version.h"

namespace cmd {

namespace {

std::string twoDigits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

// The prompt as pieces; `true` marks a piece that holds names.
std::vector<std::pair<std::string, bool>> promptPieces(Session& s) {
  std::string spec = s.env.get("PROMPT").value_or("$P$G");
  std::vector<std::pair<std::string, bool>> pieces;
  std::string out;
  for (size_t i = 0; i < spec.size(); ++i) {
    if (spec[i] != '$' || i + 1 >= spec.size()) {
      out += spec[i];
      continue;
    }
    char code = static_cast<char>(std::toupper(static_cast<unsigned char>(spec[++i])));
    timespec now = s.clock.now();
    struct tm t;
    localtime_r(&now.tv_sec, &t);
    switch (code) {
      case 'P':
        pieces.emplace_back(std::move(out), false);
        pieces.emplace_back(s.system.currentPath(), true);
        out.clear();
        break;
      case 'N':
        out += s.system.currentDrive();
        break;
      case 'G':
        out += '>';
        break;
      case 'L':
        out += '<';
        break;
      case 'B':
        out += '|';
        break;
      case 'Q':
        out += '=';
        break;
      case '$':
        out += '$';
        break;
      case '_':
        out += "\r\n";
        break;
      case 'E':
        out += '\x1b';
        break;
      case 'H':
        out += '\b';
        break;
      case 'V':
        out += versionText();
        break;
      case 'T':
        out += std::to_string(t.tm_hour) + ":" + twoDigits(t.tm_min) + ":" + twoDigits(t.tm_sec) +
               "." + twoDigits(static_cast<int>(now.tv_nsec / 10000000));
        break;
      case 'D': {
        static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        out += std::string(kDays[t.tm_wday]) + " " + twoDigits(t.tm_mon + 1) + "-" +
               twoDigits(t.tm_mday) + "-" + std::to_string(t.tm_year + 1900);
        break;
      }
      default:
        break;  // DOS ignores an unknown code
    }
  }
  pieces.emplace_back(std::move(out), false);
  return pieces;
}

}  // namespace

std::string versionText() {
  return std::string(dos::kSystemName) + " Version " + std::to_string(dos::kVersionMajor) + "." +
         twoDigits(dos::kVersionMinor);
}

std::string promptText(Session& s) {
  std::string out;
  for (const auto& [text, names] : promptPieces(s)) out += text;
  return out;
}

void writePrompt(Session& s) {
  for (const auto& [text, names] : promptPieces(s)) {
    if (names) {
      s.console.writeGlyphs(text);
    } else {
      s.console.write(text);
    }
  }
}

}  // namespace cmd

#include "golden_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace tf::testing {
namespace {

constexpr int kRows = 25;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Splits a UTF-8 line into its characters, so that carets line up under glyphs.
std::vector<std::string> glyphs(const std::string& line) {
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size();) {
    size_t n = 1;
    unsigned char lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0)
      n = 4;
    else if (lead >= 0xE0)
      n = 3;
    else if (lead >= 0xC0)
      n = 2;
    out.push_back(line.substr(i, n));
    i += n;
  }
  return out;
}

std::string carets(const std::string& expected, const std::string& actual) {
  auto a = glyphs(expected), b = glyphs(actual);
  std::string marks;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    bool same = i < a.size() && i < b.size() && a[i] == b[i];
    marks += same ? ' ' : '^';
  }
  return marks;
}

std::string describeRow(size_t index, const std::string& expected, const std::string& actual) {
  bool colours = index > kRows;
  int row = static_cast<int>(colours ? index - kRows : index + 1);
  std::ostringstream out;
  out << "row " << row << (colours ? " (video)" : "") << ":\n"
      << "  expected " << expected << "\n"
      << "  actual   " << actual << "\n"
      << "           " << carets(expected, actual) << "\n";
  return out.str();
}

std::string readFile(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string goldenPath(std::string_view name) {
  const char* source = std::getenv("TF_SOURCE_DIR");
  std::string root = source != nullptr ? source : ".";
  return root + "/shell/testing/golden/" + std::string(name) + ".txt";
}

::testing::AssertionResult matchesGoldenPicture(const std::string& actual, std::string_view name,
                                                bool may_update) {
  const std::string path = goldenPath(name);
  const char* update = std::getenv("TF_UPDATE_GOLDEN");
  if (may_update && update != nullptr && std::string_view(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return ::testing::AssertionSuccess() << "rewrote " << path;
  }
  bool found = false;
  const std::string expected = readFile(path, found);
  if (!found) {
    return ::testing::AssertionFailure()
           << "no golden file " << path << " (run with TF_UPDATE_GOLDEN=1 to write it); the "
           << "screen is:\n"
           << actual;
  }
  if (expected == actual) return ::testing::AssertionSuccess();
  auto want = lines(expected), got = lines(actual);
  std::string report = "screen differs from " + path + "\n";
  for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    std::string a = i < want.size() ? want[i] : "", b = i < got.size() ? got[i] : "";
    if (a != b) report += describeRow(i, a, b);
  }
  return ::testing::AssertionFailure() << report;
}

}  // namespace tf::testing

#include "core/boxes.h"

#include <algorithm>

namespace tf::boxes {
namespace {

std::string run(char c, int count) {
  return std::string(static_cast<size_t>(std::max(count, 0)), c);
}

}  // namespace

std::string topEdge(const Lines& lines, int inner) {
  return lines.top_left + run(lines.horizontal, inner) + lines.top_right;
}

std::string bottomEdge(const Lines& lines, int inner) {
  return lines.bottom_left + run(lines.horizontal, inner) + lines.bottom_right;
}

std::string topEdgeWithTitle(const Lines& lines, int inner, std::string_view title) {
  title = title.substr(0, static_cast<size_t>(std::max(inner, 0)));
  const int spare = inner - static_cast<int>(title.size());
  const int before = spare / 2;
  return lines.top_left + run(lines.horizontal, before) + std::string(title) +
         run(lines.horizontal, spare - before) + lines.top_right;
}

std::string topEdgeOpenAbove(const Lines& lines, int inner, int from, int width) {
  std::string middle = run(lines.horizontal, inner);
  if (width >= 2 && from >= 0 && from + width <= inner) {
    middle[from] = lines.bottom_right;
    std::fill_n(middle.begin() + from + 1, width - 2, ' ');
    middle[from + width - 1] = lines.bottom_left;
  }
  return lines.top_left + middle + lines.top_right;
}

std::string sideRow(const Lines& lines, int inner, std::string_view inside, char fill) {
  std::string middle(inside.substr(0, static_cast<size_t>(std::max(inner, 0))));
  middle.resize(static_cast<size_t>(std::max(inner, 0)), fill);
  return lines.vertical + middle + lines.vertical;
}

}  // namespace tf::boxes

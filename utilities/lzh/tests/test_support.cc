#include "test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace lzh::testing {

std::string textPayload(size_t size, uint32_t seed) {
  static const char* kWords[] = {"archive", "window", "Huffman", "block", "LZH", "folder",
                                 "DOS",     "table",  "match",   "the",   "of",  "and"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < size) {
    s += kWords[rng() % 12];
    s += (rng() % 9 == 0) ? "\r\n" : " ";
    if (rng() % 50 == 0) s += std::to_string(rng() % 100000);
  }
  s.resize(size);
  return s;
}

std::string randomPayload(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

}  // namespace lzh::testing

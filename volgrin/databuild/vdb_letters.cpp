// Code page 866 letters of the Russian data set's build steps.
#include "volgrin/databuild/vdb_build.h"

#include <cstring>

namespace vdb {

bool is_letter(unsigned char c) { return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF) || c == 0xF0 || c == 0xF1; }

unsigned char lower(unsigned char c) {
  if (c >= 0x80 && c <= 0x8F) return static_cast<unsigned char>(c + 0x20);
  if (c >= 0x90 && c <= 0x9F) return static_cast<unsigned char>(c + 0x50);
  if (c == 0xF0) return 0xF1;
  return c;
}

bool is_vowel(unsigned char c) {
  // a e yo i o u y e yu ya, small and capital.
  static const unsigned char kVowels[] = {0xA0, 0xA5, 0xF1, 0xA8, 0xAE, 0xE3, 0xEB, 0xED, 0xEE, 0xEF, 0};
  const unsigned char l = lower(c);
  return l != 0 && std::strchr(reinterpret_cast<const char*>(kVowels), l) != nullptr;
}

}  // namespace vdb

// The fuzz body of the Italian pre-processor: random Windows-1252 bytes cut
// into words at blanks and NULs, scanned as one word buffer through the
// word hook (the rule, word and unit scanners), and the bytes read as a
// unit token by the unit scanner. Shared by the fuzz target and the test
// that replays its corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "arnello/preproc/ippi_scanners.h"
#include "tests/arnello/preproc/ippi_scan.h"

namespace ippi_test {

inline int FuzzIppi(const uint8_t* data, size_t size) {
  constexpr size_t kMaxBytes = 4096;
  if (size > kMaxBytes) size = kMaxBytes;
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == ' ' || data[i] == '\0') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  Scan scan;
  scan.run_words(words);
  const PpxContext& ctx = scan.context();
  if (ctx.cell_count > ctx.instance->cell_capacity) __builtin_trap();

  const std::string token(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  char unit[1024] = "";
  int used = 0;
  uni_read_unit(unit, sizeof unit, token.c_str(), size % 2, &used, nullptr);
  if (used < 0 || static_cast<size_t>(used) > token.size() || std::strlen(unit) >= sizeof unit) __builtin_trap();
  return 0;
}

}  // namespace ippi_test

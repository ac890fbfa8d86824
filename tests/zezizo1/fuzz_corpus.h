// Replay of a fuzz target's seed corpus in the normal build: every file of
// the folder goes through the target's body, which must return 0.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fuzz_test {

struct Corpus {
  const char* folder;  // under the test's data folder
  int (*body)(const uint8_t*, size_t);
};

// Replays the corpora; each must hold at least min_inputs files.
inline void ReplayCorpora(const std::vector<Corpus>& corpora, const std::filesystem::path& data, int min_inputs = 5) {
  for (const Corpus& c : corpora) {
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data / c.folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(c.body(bytes.data(), bytes.size()), 0) << entry.path();
      ++replayed;
    }
    EXPECT_GE(replayed, min_inputs) << c.folder;
  }
}

}  // namespace fuzz_test

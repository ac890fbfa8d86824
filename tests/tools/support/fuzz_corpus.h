// The replay of a fuzz target's seed corpus in the normal suite: every file
// of a folder is fed to the target's body, which must return 0.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kvx::test {

// The number of seeds replayed.
inline int replay_corpus(const std::filesystem::path& folder, int (*body)(const uint8_t*, size_t)) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(body(bytes.data(), bytes.size()), 0) << entry.path();
    ++replayed;
  }
  return replayed;
}

struct Corpus {
  const char* folder;  // under the test's data folder
  int (*body)(const uint8_t*, size_t);
};

// Replays several corpora; each must hold at least min_inputs files.
inline void ReplayCorpora(const std::vector<Corpus>& corpora, const std::filesystem::path& data, int min_inputs = 5) {
  for (const Corpus& c : corpora) EXPECT_GE(replay_corpus(data / c.folder, c.body), min_inputs) << c.folder;
}

}  // namespace kvx::test

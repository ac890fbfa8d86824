// Replays the seed corpora of the transcriber's fuzz targets in the normal
// build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/thamwick3/transcriber/fuzz_bodies.h"

namespace {

int replay(const char* folder, int (*body)(const uint8_t*, size_t)) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KVX_TEST_DATA_DIR) / folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(body(bytes.data(), bytes.size()), 0) << entry.path();
    ++replayed;
  }
  return replayed;
}

TEST(TranscriberFuzzCorpus, RuleFiles) { EXPECT_GE(replay("fuzz_rule_file", FuzzRuleFile), 8); }

TEST(TranscriberFuzzCorpus, SpelledTokens) { EXPECT_GE(replay("fuzz_spell_token", FuzzSpellToken), 8); }

}  // namespace

// Replays the seed corpus of volgrin's fuzz target.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/support/fuzz_corpus.h"
#include "tests/volgrin/volgrin_fuzz_body.h"

namespace {

TEST(VolgrinFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_volgrin";
  EXPECT_GE(kvx::test::replay_corpus(corpus, volgrin_fuzz::FuzzBytes), 8);
}

}  // namespace

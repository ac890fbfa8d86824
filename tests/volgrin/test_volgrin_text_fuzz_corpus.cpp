// Replays the seed corpus of the Russian chain's text fuzz target.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/support/fuzz_corpus.h"
#include "tests/volgrin/volgrin_text_fuzz_body.h"

namespace {

TEST(VolgrinTextFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_volgrin_text";
  EXPECT_GE(kvx::test::replay_corpus(corpus, volgrin_text_fuzz::SpeakBytes), 8);
}

}  // namespace

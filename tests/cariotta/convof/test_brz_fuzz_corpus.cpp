// Replays the seed corpus of the fuzz target of bgra and bfon (data/
// fuzz_brz): word records without their NULs, raw helper records, words of
// 60 bytes, a phrase of 2000 words.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cariotta/convof/brz_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(BrzFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_brz";
  EXPECT_GE(kvx::test::replay_corpus(corpus, brz_fuzz::RunBytes), 6);
}

}  // namespace

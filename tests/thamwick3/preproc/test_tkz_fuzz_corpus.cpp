// Replays the seed corpus of the English pre-processor's fuzz target.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/thamwick3/preproc/tkz_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(TkzFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_tkz";
  EXPECT_GE(kvx::test::replay_corpus(corpus, tkz_fuzz::ScanBytes), 10);
}

}  // namespace

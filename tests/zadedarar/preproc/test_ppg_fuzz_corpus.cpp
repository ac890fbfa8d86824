// Replays the seed corpus of the German pre-processor's fuzz target.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/support/fuzz_corpus.h"
#include "tests/zadedarar/preproc/ppg_fuzz_body.h"

namespace {

TEST(PpgFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_ppg";
  EXPECT_GE(kvx::test::replay_corpus(corpus, ppg_fuzz::ScanBytes), 12);
}

}  // namespace

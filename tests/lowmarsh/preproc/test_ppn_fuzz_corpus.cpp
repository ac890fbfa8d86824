// Replays the seed corpus of the Dutch pre-processor's fuzz target.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/lowmarsh/preproc/ppn_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(PpnFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_ppn";
  EXPECT_GE(kvx::test::replay_corpus(corpus, pnld_fuzz::ScanBytes), 10);
}

}  // namespace

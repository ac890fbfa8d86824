// Replays the digit-classifier fuzz corpus in the normal build.
#include <gtest/gtest.h>

#include <filesystem>

#include "classify_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(ClassifyFuzzCorpus, EveryInputIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_classify_digits";
  EXPECT_GE(kvx::test::replay_corpus(corpus, classify_fuzz::ClassifyBytes), 5);
}

}  // namespace

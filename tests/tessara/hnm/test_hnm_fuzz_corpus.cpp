// Replays the seed corpus of the hnm fuzz target.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tessara/hnm/hnm_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(HnmFuzzCorpus, Streams) {
  EXPECT_GE(kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_hnm_stream", FuzzHnmStream), 8);
}

}  // namespace

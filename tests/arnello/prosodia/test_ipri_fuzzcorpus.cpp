// Replays the seed corpus of the Italian chain's fuzz target in the normal
// build.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/arnello/prosodia/ipri_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(IpriFuzzCorpus, EveryTextIsHandled) {
  EXPECT_GE(kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_ipri_chain",
                                     ipri_test::FuzzChain),
            5);
}

}  // namespace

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

// The fuzz body's check of a phoneme item, on forms the recorder writes and
// on near misses of each part.
TEST(IpriFuzzCorpus, ThePhonemeCheckTakesTheRecorderFormsOnly) {
  const struct {
    const char* item;
    bool well_formed;
  } cases[] = {
      {"SYC_PHO    a [ 80,-12]  100 [ 90,3]", true},
      {"SYC_PHO ts [80,12] 0 [90,3] 50 [-1,-2]", true},
      {"SYC_PHO a", true},
      {"SYC_PHO a   ", true},
      {"SYC_PHO E[80,12] 10 [90,3]", true},
      {"SYC_PHO", false},
      {"SYC_PHOa [80,12] 10 [90,3]", false},
      {"SYC_PHO abc [80,12] 10 [90,3]", false},
      {"SYC_PHO a [80,12]", false},             // values without a point
      {"SYC_PHO a [80,12] 10 [90,3", false},
      {"SYC_PHO a [80, 12] 10 [90,3]", false},  // a blank after the comma
      {"SYC_PHO a [80,12] 10  [90,3]", false},  // two blanks before a point's pair
      {"SYC_PHO a [80,12] -10 [90,3]", false},  // a negative position
      {"SYC_PHO a [80,12] 10 [90,3] ", false},
      {"SYC_PHO a [--80,12] 10 [90,3]", false},
      {"SYC_PHO [ [80,12] 10 [90,3]", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ipri_test::WellFormedPhoneme(c.item), c.well_formed) << c.item;
}

}  // namespace

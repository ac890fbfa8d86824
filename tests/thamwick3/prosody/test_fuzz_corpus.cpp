// Replays the seed corpus of the prosody module's fuzz target in the normal
// build.
#include "tests/thamwick3/prosody/fuzz_bodies.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(ProsodyFuzzCorpus, Records) {
  EXPECT_GE(kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_epro_records",
                                     FuzzProsodyRecords),
            5);
}

}  // namespace

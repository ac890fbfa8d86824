// Replays the seed corpora of the tagger's fuzz targets in the normal
// build.
#include "tests/thamwick3/tagger/fuzz_bodies.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(TaggerFuzzCorpus, Records) {
  EXPECT_GE(kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_tagger_records",
                                     FuzzTaggerRecords),
            6);
}

}  // namespace

// Replays the seed corpora of the frame codec's fuzz targets in the normal
// build.
#include "tests/tools/support/fuzz_corpus.h"
#include "tests/zezizo1/tds/cmp16sbi/fuzz_bodies.h"

namespace {

TEST(CmpFuzzCorpus, EveryInputIsHandled) {
  kvx::test::ReplayCorpora({{"fuzz_cmp_frames", FuzzCmpFrames}, {"fuzz_cmp_side_files", FuzzCmpSideFiles}},
                           KVX_TEST_DATA_DIR);
}

}  // namespace

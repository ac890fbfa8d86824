// Replays the seed corpora of the diphone back end's fuzz targets in the
// normal build.
#include "tests/tools/support/fuzz_corpus.h"
#include "tests/zezizo1/tds/fuzz_bodies.h"

namespace {

TEST(DiphoneFuzzCorpus, EveryInputIsHandled) {
  kvx::test::ReplayCorpora({{"fuzz_unit_records", FuzzUnitRecords}, {"fuzz_unit_stream", FuzzUnitStream}},
                           KVX_TEST_DATA_DIR);
}

}  // namespace

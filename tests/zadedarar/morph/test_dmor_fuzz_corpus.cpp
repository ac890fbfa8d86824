// Replays the seed corpora of dmor's fuzz targets (the compilers on whole
// morphologies, the module on items) in the normal build.
#include <gtest/gtest.h>

#include "tests/tools/support/fuzz_corpus.h"
#include "tests/zadedarar/morph/mor_fuzz_body.h"

namespace {

TEST(DmorFuzzCorpus, EveryInputIsHandled) {
  kvx::test::ReplayCorpora({{"fuzz_dmor_compilers", dmor_test::FuzzCompilers}, {"fuzz_dmor_items", dmor_test::FuzzItems}},
                           KVX_TEST_DATA_DIR);
}

}  // namespace

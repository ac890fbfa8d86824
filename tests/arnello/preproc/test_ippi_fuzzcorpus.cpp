// Replays the fuzz corpus of the Italian pre-processor in the normal build.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/arnello/preproc/ippi_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(IppiFuzzCorpus, EveryInputIsHandled) {
  EXPECT_GE(kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_ippi", ippi_test::FuzzIppi), 10);
}

}  // namespace

// Replays the seed corpus of the transcription drivers' fuzz target in the
// normal build.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/arnello/fonetisore/ipho_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(IphoFuzzCorpus, EveryInputIsHandled) {
  EXPECT_GE(kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_ipho_drivers",
                                     ipho_test::FuzzDrivers),
            10);
}

}  // namespace

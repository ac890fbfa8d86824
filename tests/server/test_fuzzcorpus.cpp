// Replays the request-frame fuzz corpus in the normal build.
#include <gtest/gtest.h>

#include <filesystem>

#include "request_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(RequestFuzzCorpus, EveryInputIsHandled) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_requestframe";
  EXPECT_GE(kvx::test::replay_corpus(corpus, FuzzRequestStream), 5);
}

}  // namespace

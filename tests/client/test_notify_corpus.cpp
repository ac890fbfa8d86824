// Replays the fuzz corpus of the notification-frame reader in the normal
// build (the sanitizer build turns any overflow into a failure).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "tests/tools/support/fuzz_corpus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(NotifyCorpus, EveryInputIsReadSafely) {
  const std::filesystem::path dir = std::filesystem::path(KVX_TEST_DATA_DIR) / "notify_corpus";
  EXPECT_GE(kvx::test::replay_corpus(dir, LLVMFuzzerTestOneInput), 5);
}

}  // namespace

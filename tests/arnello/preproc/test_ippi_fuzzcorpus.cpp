// Replays the fuzz corpus of the Italian pre-processor in the normal build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/arnello/preproc/ippi_fuzz_body.h"

namespace {

TEST(IppiFuzzCorpus, EveryInputIsHandled) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_ippi";
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ippi_test::FuzzIppi(bytes.data(), bytes.size()), 0) << entry.path();
    ++replayed;
  }
  EXPECT_GE(replayed, 10);
}

}  // namespace

// Replays the seed corpora of the frame codec's fuzz targets in the normal
// build.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/zezizo1/tds/cmp16sbi/fuzz_bodies.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

struct Corpus {
  const char* folder;
  int (*body)(const uint8_t*, size_t);
};

TEST(CmpFuzzCorpus, EveryInputIsHandled) {
  const Corpus corpora[] = {
      {"fuzz_cmp_frames", FuzzCmpFrames},
      {"fuzz_cmp_side_files", FuzzCmpSideFiles},
  };
  for (const Corpus& c : corpora) {
    EXPECT_GE(kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / c.folder, c.body), 5) << c.folder;
  }
}

}  // namespace

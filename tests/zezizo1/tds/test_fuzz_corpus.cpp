// Replays the seed corpora of the diphone back end's fuzz targets in the
// normal build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/zezizo1/tds/fuzz_bodies.h"

namespace {

struct Corpus {
  const char* folder;
  int (*body)(const uint8_t*, size_t);
};

TEST(DiphoneFuzzCorpus, EveryInputIsHandled) {
  const Corpus corpora[] = {
      {"fuzz_unit_records", FuzzUnitRecords},
      {"fuzz_unit_stream", FuzzUnitStream},
  };
  for (const Corpus& c : corpora) {
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KVX_TEST_DATA_DIR) / c.folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(c.body(bytes.data(), bytes.size()), 0) << entry.path();
      ++replayed;
    }
    EXPECT_GE(replayed, 5) << c.folder;
  }
}

}  // namespace

// Replays the group-file fuzz corpus in the normal build: every seed is
// read without a fault, and the good seeds open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tools/festvox/fuzz_group_body.h"
#include "tools/festvox/group_file.h"

namespace {

TEST(FuzzCorpus, GroupFileSeeds) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_group_file";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    FuzzGroupFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (entry.path().filename().string().rfind("good", 0) == 0) {
      kvx::festvox::GroupFile group;
      std::string error;
      EXPECT_TRUE(group.open(bytes, &error)) << entry.path() << ": " << error;
    }
    ++seeds;
  }
  EXPECT_GE(seeds, 4);
}

}  // namespace

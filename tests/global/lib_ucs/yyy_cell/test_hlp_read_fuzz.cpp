// Hostile helper records in the normal build: the fuzz corpus replayed,
// then a fixed-seed run of records with offsets anywhere, strings without
// their NUL, and lengths around the header and the record size.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

#include "tests/global/lib_ucs/yyy_cell/hlp_read_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(HlpReadFuzz, TheCorpusIsHandled) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_hlp_read";
  EXPECT_GE(kvx::test::replay_corpus(corpus, FuzzHlpRead), 4);
}

TEST(HlpReadFuzz, FixedSeedHostileRecords) {
  std::mt19937 rng(20);
  std::uniform_int_distribution<int> byte(0, 255);
  const int sizes[] = {0, 1, 2, 19, 20, 21, 22, 40, 300, 1043, 1044, 1045, 2000};
  for (int round = 0; round < 300; ++round) {
    const int size = sizes[round % std::size(sizes)];
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(rng));
    // Offsets that point near the end of the carried data, so that strings
    // run into it; strings of letters without NULs.
    for (int f = 0; f < HLP_FIELD_COUNT && 2 * f + 1 < size; ++f) {
      const int data = std::max(1, size - 20);
      const int offset = round % 3 == 0 ? data - 1 - f : round % 3 == 1 ? byte(rng) % (data + 4) : byte(rng) << 8;
      bytes[static_cast<size_t>(2 * f)] = static_cast<uint8_t>(offset & 0xff);
      bytes[static_cast<size_t>(2 * f + 1)] = static_cast<uint8_t>((offset >> 8) & 0xff);
    }
    if (round % 2 == 0) {
      for (int i = 20; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>('a' + i % 26);
    }
    ASSERT_EQ(FuzzHlpRead(bytes.data(), bytes.size()), 0) << round;
  }
}

}  // namespace

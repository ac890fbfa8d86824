// Compaction of four aligned tiers and their values: marks go with their
// values passed on, groups fold into the position before them, repeated
// characters fold together, an open group empties the string, and the
// tiers stay aligned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lowmarsh/dvf/dvf_compact.h"

namespace {

struct Compacted {
  std::string tiers[4];
  std::vector<int> values;
};

// Compacts tier 0 with its values; tiers 1 to 3 hold the position's index
// ('a' + i), so that their alignment shows.
Compacted compact(const std::string& tier0, const std::vector<int>& values) {
  const size_t n = tier0.size();
  std::vector<uint8_t> t[4];
  t[0].assign(tier0.begin(), tier0.end());
  for (int k = 1; k < 4; ++k) {
    for (size_t i = 0; i < n; ++i) t[k].push_back(static_cast<uint8_t>('a' + i + (k - 1)));
  }
  for (auto& tier : t) tier.push_back(0);
  std::vector<int16_t> v(values.begin(), values.end());
  v.resize(n + 1, 0);
  const int length = dvf_tiers_compact(t[0].data(), t[1].data(), t[2].data(), t[3].data(), v.data());
  Compacted out;
  for (int k = 0; k < 4; ++k) out.tiers[k] = reinterpret_cast<const char*>(t[k].data());
  out.values.assign(v.begin(), v.begin() + length);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(static_cast<int>(out.tiers[k].size()), length) << "tier " << k;
  return out;
}

TEST(DvfCompact, MarksGoAndPassTheirValuesOn) {
  const Compacted c = compact("'ma-`kn*", {1, 10, 20, 2, 3, 30, 40, 4});
  EXPECT_EQ(c.tiers[0], "ma`kn");
  EXPECT_EQ(c.values, (std::vector<int>{11, 20, 5, 30, 44})) << "to the next position, the last mark to the previous";
  EXPECT_EQ(c.tiers[1], "bcefg") << "the positions kept keep their codes";
  EXPECT_EQ(c.tiers[3], "degh" "i");
  EXPECT_EQ(compact("a%~<\"b", {1, 2, 3, 4, 5, 6}).values, (std::vector<int>{1, 20}));
}

TEST(DvfCompact, GroupsFoldIntoThePositionBefore) {
  Compacted c = compact("ma[12]n", {10, 20, 1, 2, 3, 4, 30});
  EXPECT_EQ(c.tiers[0], "man");
  EXPECT_EQ(c.values, (std::vector<int>{10, 30, 30}));
  EXPECT_EQ(c.tiers[1], "abg");
  c = compact("o\\x\\p", {10, 1, 2, 3, 20});
  EXPECT_EQ(c.tiers[0], "op");
  EXPECT_EQ(c.values, (std::vector<int>{16, 20}));
  c = compact("[1]an", {1, 2, 3, 10, 20});
  EXPECT_EQ(c.tiers[0], "an") << "a group that opens the string goes to the next position";
  EXPECT_EQ(c.values, (std::vector<int>{16, 20}));
}

TEST(DvfCompact, AGroupLeftOpenEmptiesTheString) {
  EXPECT_TRUE(compact("ma[12n", {1, 2, 3, 4, 5, 6}).tiers[0].empty());
  EXPECT_TRUE(compact("ma\\n", {1, 2, 3, 4}).tiers[0].empty());
}

TEST(DvfCompact, RepeatedCharactersFoldTogether) {
  const Compacted c = compact("maaan-n", {1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(c.tiers[0], "man") << "the hyphen goes first, then the two n fold";
  EXPECT_EQ(c.values, (std::vector<int>{1, 9, 5 + 6 + 7}));
  EXPECT_EQ(c.tiers[1], "abe");
}

}  // namespace

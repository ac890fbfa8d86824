// bfon's letter table, one word per rule (data/letters.txt), so that a wrong
// rule fails its own row; and the limit of a converted word.
#include <gtest/gtest.h>

#include <string>

#include "cariotta/convof/syc_fon.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/table_rows.h"

namespace {

TEST(BfonLetters, EveryRuleOfTheTableConvertsItsWord) {
  const auto rows = kvx::test::TableRows(KVX_TEST_DATA_DIR "/letters.txt");
  ASSERT_GT(rows.size(), 120u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u) << row[0];
    const std::string word = kvx::test::Cp1252(row[1]);
    char out[BFON_OUTPUT_SIZE];
    EXPECT_EQ(g2p_word(word.c_str(), out), G2P_OK) << row[0];
    EXPECT_EQ(std::string(out), row[2]) << row[0] << ": " << row[1];
  }
}

TEST(BfonLetters, AConvertedWordStopsAt250Characters) {
  // Each a with grave accent gives 7 characters: 35 of them fit in 250.
  const std::string word(50, '\xE0');
  char out[BFON_OUTPUT_SIZE];
  EXPECT_EQ(g2p_word(word.c_str(), out), G2P_TRUNCATED);
  EXPECT_EQ(std::string(out).size(), 35u * 7 - 1);
  EXPECT_EQ(std::string(out).back(), 'A');
}

TEST(BfonLetters, LowerCasingCoversBothAlphabets) {
  // The accented capitals of ISO 8859-1 that the alphabets hold, and ASCII.
  std::string word = "\xC1\xC0\xC2\xC3\xC4\xC9\xC8\xCA\xCB\xCD\xCC\xCE\xCF\xD3\xD2\xD4\xD5\xD6\xDA\xD9\xDB\xDC\xC7\xD1 ABCZ";
  bfon_lower(word.data());
  EXPECT_EQ(word, "\xE1\xE0\xE2\xE3\xE4\xE9\xE8\xEA\xEB\xED\xEC\xEE\xEF\xF3\xF2\xF4\xF5\xF6\xFA\xF9\xFB\xFC\xE7\xF1 abcz");
}

}  // namespace

// Brazilian Portuguese as a listener checks it (data/readings.txt): texts
// through bppb, bgra and bfon on the project's lexicon, and the words they
// are read as, or words and their phoneme tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/table_rows.h"
#include "tests/cariotta/common/brz_script.h"

namespace {

constexpr int kPunctuationClass = 11;

// The word records the language's modules write for a text, punctuation
// left out.
std::vector<brz_test::Brz> word_records(const std::string& utf8_text) {
  kvx::test::Script script = kvx::test::Words(brz_test::latin1(utf8_text));
  script.push_back(kvx::test::Flush());
  const kvx::test::ChainRun run =
      kvx::test::RunChain({.modules = "bppb bgra bfon",
                           .voice = "br1",
                           .args = {"-r", BGRA_RESOURCES},
                           .voices = "br1 br - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"},
                          script);
  EXPECT_TRUE(run.started) << run.log;
  std::vector<brz_test::Brz> words;
  for (const brz_test::Brz& record : brz_test::records(run.items)) {
    if (record.klass != kPunctuationClass) words.push_back(record);
  }
  return words;
}

std::string read_as(const std::vector<brz_test::Brz>& words) {
  std::string text;
  for (const brz_test::Brz& word : words) text += (text.empty() ? "" : " ") + word.word;
  return text;
}

TEST(BrazilianReadings, EveryRowOfTheTable) {
  const auto rows = kvx::test::TableRows(KVX_TEST_DATA_DIR "/readings.txt");
  ASSERT_GE(rows.size(), 35u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u) << row[0];
    SCOPED_TRACE(row[0] + " | " + row[1]);
    const std::vector<brz_test::Brz> words = word_records(row[1]);
    if (row[0] == "reads") {
      EXPECT_EQ(read_as(words), row[2]);
    } else {
      ASSERT_EQ(row[0], "sounds");
      ASSERT_EQ(words.size(), 1u) << read_as(words);
      EXPECT_EQ(words[0].xsc, row[2]);
    }
  }
}

}  // namespace

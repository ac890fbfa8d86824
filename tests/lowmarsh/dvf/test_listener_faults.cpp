// What Dutch listeners heard wrong, checked as a speaker of Dutch reads it
// (data/listener_table.txt): unstressed e as the schwa, the short a of
// vanavond, final devoicing, the stress of -tie words and patiënt, money
// and numbers with a leading 0 read out, a title's abbreviation that ends
// no sentence, and questions that begin with a question word falling.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "lowmarsh/dvf/dvf_rule_pass.h"
#include "tests/bench/table_rows.h"
#include "tests/lowmarsh/dg2p/dg2p_run.h"

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The last intonation symbol of tier 4 after dg2p and the rule pass.
std::string last_tone(const std::string& utf8) {
  const std::string text = dg2p_test::symbols(utf8) + " . ";
  auto s = dg2p_test::sentence(text);
  int16_t length = static_cast<int16_t>(text.size());
  g2p_run(*s, g2p_dutch_rules, 1, length);
  auto pass = std::make_unique<DvfRulePass>();
  std::memset(pass.get(), 0, sizeof(DvfRulePass));
  pass->s = *s;
  dvf_rule_pass(*pass, length);
  const std::string tier4 = dg2p_test::tier_text(pass->s, 4, 1, length);
  const size_t last = tier4.find_last_not_of(" ~");
  return last == std::string::npos ? "" : tier4.substr(last, 1);
}

TEST(ListenerFaults, EveryRowOfTheTable) {
  dg2p_test::SampleLexicons lexicons;
  ASSERT_TRUE(lexicons.ok());
  int rows = 0;
  for (const std::vector<std::string>& row : kvx::test::TableRows(KVX_TEST_DATA_DIR "/listener_table.txt")) {
    ASSERT_EQ(row.size(), 3u);
    const std::string& kind = row[0];
    const std::string& text = row[1];
    const std::string want = trimmed(row[2]);
    if (kind == "tier0") {
      EXPECT_EQ(trimmed(dg2p_test::dutch(text)), want) << text;
    } else if (kind == "chain") {
      EXPECT_EQ(dg2p_test::shown(dg2p_test::chain_phonemes(text).phonemes), want) << text;
    } else if (kind == "sentences") {
      EXPECT_EQ(std::to_string(dg2p_test::chain_phonemes(text).sentences), want) << text;
    } else if (kind == "tone") {
      EXPECT_EQ(last_tone(text), want) << text;
    } else {
      ADD_FAILURE() << "unknown kind " << kind;
    }
    ++rows;
  }
  EXPECT_GE(rows, 24);
}

}  // namespace

// What Dutch listeners heard wrong, checked as a speaker of Dutch reads it
// (data/listener_table.txt): unstressed e as the schwa, the short a of
// vanavond, final devoicing, the stress of -tie words and patiënt, money
// and numbers with a leading 0 read out, a title's abbreviation that ends
// no sentence, and questions that begin with a question word falling.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "global/lib_ucs/ucs_utf8.h"
#include "lowmarsh/dvf/dvf_rule_pass.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/table_rows.h"
#include "tests/bench/text_runs.h"
#include "tests/lowmarsh/dg2p/dg2p_run.h"

namespace {

const char* const kVoices = "nl1 du - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The tier-0 code of a phoneme name as ddtp writes it (ISO 8859-1).
char engine_code(unsigned char name) {
  switch (name) {
    case 0xC9: return '\x90';
    case 0xD6: return '\x99';
    case 0xE2: return '\x83';
    case 0xEA: return '\x88';
    case 0xF4: return '\x93';
    case 0xF6: return '\x94';
    case 0xFB: return '\x96';
    default: return static_cast<char>(name);
  }
}

// A text through the whole chain: its phonemes (a pause as #) and the
// number of sentences it closed.
struct ChainResult {
  std::string phonemes;
  int sentences = 0;
};

ChainResult through_chain(const std::string& utf8) {
  kvx::test::ModuleChain chain(kvx::test::ChainSetup{.modules = "predoc ini", .voice = "nl1", .options = "-c i",
                                                     .synthesis = "pnld dg2p ddvf ddtp kvxrec", .voices = kVoices});
  ChainResult r;
  EXPECT_TRUE(chain.Init());
  std::string text;
  ucs_utf8_to_cp1252(utf8 + "\n", &text);
  for (const std::string& written : chain.Run(kvx::test::text_script(text))) {
    const std::string item = kvx::test::Compact(written);
    if (item.rfind("SYC_PHO ", 0) == 0 && item.size() > 8) r.phonemes += engine_code(static_cast<unsigned char>(item[8]));
    if (item.rfind("SYC_SIL", 0) == 0) ++r.sentences;
  }
  return r;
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
      EXPECT_EQ(dg2p_test::shown(through_chain(text).phonemes), want) << text;
    } else if (kind == "sentences") {
      EXPECT_EQ(std::to_string(through_chain(text).sentences), want) << text;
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

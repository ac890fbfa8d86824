// ddvf in the chain: the items before a sentence record pass at once, the
// sentence's own items follow its SYC_DVF_HLP record, one record a
// sentence; on a voice that is not Dutch nothing is computed; a record
// that cannot be read is reported and ends the turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"

namespace {

const char* const kVoices =
    "nl1 du - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "es1 es - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

kvx::test::Script words(const std::vector<std::string>& list) {
  kvx::test::Script script;
  for (const std::string& w : list) script.push_back({SYC_PTM_WORD, 0, w});
  script.push_back(kvx::test::Flush());
  return script;
}

bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST(DdvfModule, TheSentencesItemsFollowItsRecord) {
  const kvx::test::ChainRun r = kvx::test::RunChain({.modules = "pnld dg2p ddvf", .voice = "nl1", .voices = kVoices},
                                                    words({"de", "man", "loopt", ".", "het", "is", "koud", "."}));
  ASSERT_TRUE(r.started) << r.log;
  const std::vector<std::string> items = kvx::test::Written(r.items);
  int records = 0;
  int helpers = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_FALSE(starts(items[i], "SYC_DUT_HLP")) << "ddvf reads every sentence record";
    if (starts(items[i], "SYC_DVF_HLP")) {
      ++records;
      // Only the copy of the sentence's first word came before it.
      ASSERT_GT(i, 0u);
      EXPECT_TRUE(starts(items[i - 1], "SYC_YYY_HLP")) << items[i - 1];
      ASSERT_LT(i + 1, items.size());
      EXPECT_TRUE(starts(items[i + 1], "SYC_NLD_HLP")) << items[i + 1];
    }
    if (starts(items[i], "SYC_NLD_HLP")) ++helpers;
  }
  EXPECT_EQ(records, 2);
  EXPECT_EQ(helpers, 8);
}

TEST(DdvfModule, ANonDutchVoiceComputesNothing) {
  const kvx::test::ChainRun r = kvx::test::RunChain({.modules = "pnld dg2p ddvf", .voice = "es1", .voices = kVoices},
                                                    words({"de", "man", "."}));
  ASSERT_TRUE(r.started) << r.log;
  for (const std::string& item : kvx::test::Written(r.items)) EXPECT_FALSE(starts(item, "SYC_DVF_HLP")) << item;
}

TEST(DdvfModule, ARecordThatCannotBeReadEndsTheTurnWithItsStatus) {
  const kvx::test::ChainRun r = kvx::test::RunChain(
      {.modules = "ddvf", .voice = "nl1", .voices = kVoices},
      {{SYC_DUT_HLP, 0, std::string(40, 'x')}, kvx::test::Text("na"), kvx::test::Flush()});
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_NE(r.log.find("ERREUR SycRead"), std::string::npos) << r.log;
  // Nothing is computed from it: the turn ends with ddvf's status (2336).
  EXPECT_EQ(r.items, std::vector<std::string>{"SYC_FIN ERR (0x920)"});
}

}  // namespace

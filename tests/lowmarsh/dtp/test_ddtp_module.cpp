// ddtp in the chain: on a voice that is not Dutch every item passes and no
// phoneme is made; on a Dutch one the sentence's other items come out
// among its phonemes, before its closing silence, none lost, and no Dutch
// helper item leaves.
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

int count(const std::vector<std::string>& items, const std::string& kind) {
  int n = 0;
  for (const std::string& item : items) n += item.rfind(kind, 0) == 0 ? 1 : 0;
  return n;
}

TEST(DdtpModule, ANonDutchVoicePassesEverything) {
  const kvx::test::ChainRun r = kvx::test::RunChain(
      {.modules = "pnld dg2p ddvf ddtp", .voice = "es1", .voices = kVoices}, words({"de", "man", "loopt", "."}));
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_EQ(count(r.items, "SYC_PHO"), 0);
  EXPECT_EQ(count(r.items, "SYC_SIL"), 0);
  EXPECT_GE(count(r.items, "SYC_PTM_WORD"), 4);
}

TEST(DdtpModule, TheSentencesItemsComeOutAmongItsPhonemes) {
  const kvx::test::ChainRun r =
      kvx::test::RunChain({.modules = "pnld dg2p ddvf ddtp", .voice = "nl1", .voices = kVoices},
                          words({"de", "man", "loopt", ".", "het", "water", "is", "koud", "."}));
  ASSERT_TRUE(r.started) << r.log;
  const std::vector<std::string> items = kvx::test::Written(r.items);
  EXPECT_EQ(count(items, "SYC_NLD_HLP"), 0);
  EXPECT_EQ(count(items, "SYC_DVF_HLP"), 0);
  EXPECT_EQ(count(items, "SYC_SIL"), 2);
  EXPECT_EQ(count(items, "SYC_YYY_HLP"), 9) << "one copy a word or mark";
  // Each sentence: its copies from its first phoneme on, then its silence.
  bool in_sentence = false;
  int copies_inside = 0;
  for (const std::string& item : items) {
    if (item.rfind("SYC_PHO", 0) == 0) in_sentence = true;
    if (item.rfind("SYC_SIL", 0) == 0) in_sentence = false;
    if (in_sentence && item.rfind("SYC_YYY_HLP", 0) == 0) ++copies_inside;
  }
  EXPECT_GE(copies_inside, 6) << "the copies after the first word are put back between the phonemes";
}

}  // namespace

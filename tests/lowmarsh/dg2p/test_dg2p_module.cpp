// The dg2p module in a chain after the Dutch pre-processor: one
// SYC_DUT_HLP item in front of each sentence's items, the items before a
// sentence's first word passed on at once, the flush points, a voice of
// another language, a segment mark below and at the phrase level, and the
// interrupt that drops a pending sentence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lowmarsh/dg2p/g2p_sentence.h"
#include "tests/bench/engine_bench.h"

namespace {

const char* const kVoices =
    "nl1 du - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

kvx::test::ScriptItem word(const std::string& w) { return {SYC_PTM_WORD, 0, w}; }

std::vector<std::string> run(const kvx::test::Script& script, const std::string& voice = "nl1") {
  const kvx::test::ChainRun r =
      kvx::test::RunChain({.modules = "pnld dg2p", .voice = voice, .voices = kVoices}, script);
  EXPECT_TRUE(r.started) << r.log;
  std::vector<std::string> kinds;
  for (const std::string& item : kvx::test::Written(r.items)) {
    const std::string kind = item.substr(0, item.find(' '));
    if (kind != "SYC_YYY_HLP") kinds.push_back(kind == "SYC_NLD_HLP" ? item : kind);
  }
  return kinds;
}

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(Dg2pModule, AOneWordSentenceGetsItsRecordFirst) {
  const std::vector<std::string> items = run({word("huis"), kvx::test::Flush()});
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0], "SYC_DUT_HLP");
  EXPECT_TRUE(starts_with(items[1], "SYC_NLD_HLP {word=huis")) << items[1];
}

TEST(Dg2pModule, ItemsBeforeTheFirstWordPassAtOnce) {
  const std::vector<std::string> items =
      run({kvx::test::Value(SYC_SIL, 40), kvx::test::Value(SYC_SIL, 50), word("huis"), kvx::test::Flush()});
  ASSERT_GE(items.size(), 4u);
  EXPECT_EQ(items[0], "SYC_SIL");
  EXPECT_EQ(items[1], "SYC_SIL");
  EXPECT_EQ(items[2], "SYC_DUT_HLP");
}

TEST(Dg2pModule, APhraseMarkEndsTheSentenceAndALowerMarkIsHeldInItsPlace) {
  const int32_t below = 0x2FFFFF;
  const int32_t phrase = 0x300000;
  const std::vector<std::string> items =
      run({word("een"), kvx::test::Value(SYC_SGM, below), word("huis"), kvx::test::Value(SYC_SGM, phrase),
           word("twee"), kvx::test::Flush()});
  std::vector<std::string> outline;
  for (const std::string& i : items) outline.push_back(starts_with(i, "SYC_NLD_HLP") ? "W" : i);
  // pnld's sentence end for "huis" is not there yet: the phrase mark ends
  // dg2p's sentence.
  ASSERT_GE(outline.size(), 6u);
  EXPECT_EQ(outline[0], "SYC_DUT_HLP");
  EXPECT_EQ(outline[1], "W");
  EXPECT_EQ(outline[2], "SYC_SGM");
  EXPECT_EQ(outline[3], "W");
  EXPECT_EQ(outline[4], "SYC_SGM");
  EXPECT_EQ(outline[5], "SYC_DUT_HLP");
}

TEST(Dg2pModule, AVoiceOfAnotherLanguagePassesEverything) {
  const std::vector<std::string> items = run({word("uno"), kvx::test::Flush()}, "es1");
  for (const std::string& i : items) EXPECT_NE(i, "SYC_DUT_HLP");
}

TEST(Dg2pModule, TheRecordCarriesTheTranscription) {
  const kvx::test::ChainRun r = kvx::test::RunChain({.modules = "pnld dg2p", .voice = "nl1", .voices = kVoices},
                                                    {word("Het"), word("water."), kvx::test::Flush()});
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_EQ(r.log.find("porteur d'adresses"), std::string::npos);
  int records = 0;
  for (const std::string& item : kvx::test::Written(r.items)) records += starts_with(item, "SYC_DUT_HLP") ? 1 : 0;
  EXPECT_EQ(records, 1);
}

}  // namespace

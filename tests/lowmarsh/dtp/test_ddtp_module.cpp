// ddtp in the chain: on a voice that is not Dutch every item passes and no
// phoneme is made; on a Dutch one the sentence's other items come out
// among its phonemes, before its closing silence, none lost, and no Dutch
// helper item leaves; the 99th item held behind an open sentence sends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lowmarsh/dvf/dvf_record.h"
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

// The phoneme names of a text's SYC_PHO items, in order.
std::string phoneme_names(const std::vector<std::string>& items) {
  std::string names;
  for (const std::string& item : kvx::test::Written(items)) {
    if (item.rfind("SYC_PHO ", 0) == 0 && item.size() > 8) names += item[8];
  }
  return names;
}

TEST(DdtpModule, TheSchwaIsSentAsTheInventorysSchwa) {
  const kvx::test::ChainRun r = kvx::test::RunChain({.modules = "pnld dg2p ddvf ddtp", .voice = "nl1", .voices = kVoices},
                                                    words({"morgen", "de", "kinderen", "."}));
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_EQ(phoneme_names(r.items), "mOrG$nd$kInd$r$n#") << "$ is the schwa";
  const kvx::test::ChainRun put = kvx::test::RunChain(
      {.modules = "pnld dg2p ddvf ddtp", .voice = "nl1", .voices = kVoices}, words({"zus", "put", "."}));
  EXPECT_EQ(phoneme_names(put.items), "z^sp^t#") << "^ is the vowel of put";
}

// A two-phoneme record whose marks put every held item back after its
// last phoneme.
std::string two_phonemes() {
  DvfRecord r;
  std::memset(&r, 0, sizeof r);
  r.first = 1;
  r.last = 2;
  r.phonemes[0] = 'm';
  r.phonemes[1] = 'a';
  r.durations[0] = 80;
  r.durations[1] = 120;
  r.marks[1] = 255;
  r.targets[0] = DvfTarget{100, 200 * 11};
  r.targets[1] = DvfTarget{90, 0};
  r.target_count = 2;
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

TEST(DdtpModule, TheNinetyNinthHeldItemSendsTheSentence) {
  kvx::test::Script script{{SYC_DVF_HLP, 0, two_phonemes()}};
  for (int i = 0; i < 150; ++i) script.push_back(kvx::test::Text("t" + std::to_string(i)));
  script.push_back(kvx::test::Flush());
  const kvx::test::ChainRun r = kvx::test::RunChain({.modules = "ddtp", .voice = "nl1", .voices = kVoices}, script);
  ASSERT_TRUE(r.started) << r.log;
  const std::vector<std::string> items = kvx::test::Written(r.items);
  ASSERT_EQ(count(items, "SYC_PHO"), 2);
  ASSERT_EQ(count(items, "SYC_SIL"), 1);
  ASSERT_EQ(count(items, "SYC_TXT"), 150) << "none lost";
  // The phonemes, the 99 items held so far, the silence, then the rest in
  // order as they come.
  const size_t silence = std::find_if(items.begin(), items.end(),
                                      [](const std::string& i) { return i.rfind("SYC_SIL", 0) == 0; }) - items.begin();
  EXPECT_EQ(silence, 2u + 99u);
  EXPECT_EQ(kvx::test::Texts({items[silence - 1]}), std::vector<std::string>{"t98"});
  EXPECT_EQ(kvx::test::Texts({items[silence + 1]}), std::vector<std::string>{"t99"});
}

}  // namespace

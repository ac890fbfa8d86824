// volgrin's item loop and text input on a channel with a recorder in place
// of the sentence stage: the accumulator and its cuts, the terminator runs,
// line-end hyphens, held text items, flushes, the end of the input,
// skipped sentences, kept items and the interrupt, items passed on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/volgrin/volgrin_run.h"

namespace {

using namespace volgrin_test;

std::vector<Sentence> run(const Script& script, std::vector<std::string>* items = nullptr, std::string* log = nullptr) {
  VolgrinChain chain;
  EXPECT_TRUE(chain.Init()) << chain.log();
  std::vector<std::string> written = chain.Run(script);
  if (items != nullptr) *items = written;
  if (log != nullptr) *log = chain.log();
  return chain.sentences();
}

int words_in(const std::string& text) {
  int words = 0;
  bool in_word = false;
  for (char c : text) {
    const bool blank = c == ' ';
    if (!blank && !in_word) ++words;
    in_word = !blank;
  }
  return words;
}

TEST(VolgrinFrame, HelperWordsAndAFullStopMakeASentence) {
  const std::vector<Sentence> got = run({helper_word("\u041E\u043D"), helper_word("\u0443\u0448\u0451\u043B"), helper_punct(".", "yes"),
                                         kvx::test::Flush()});
  // The blank after the full stop starts the next sentence, which the
  // flush ends.
  EXPECT_EQ(got, (std::vector<Sentence>{{"\u041E\u043D \u0443\u0448\u0451\u043B ", "."}, {" ", "."}}));
}

TEST(VolgrinFrame, APunctuationOfOneBlankCountsNoWord) {
  const std::vector<Sentence> got =
      run({helper_word("\u0434\u0430"), helper_punct(" "), helper_word("\u043D\u0435\u0442"), kvx::test::Flush()});
  // The separator that cuts the words before the flush adds its blank.
  EXPECT_EQ(got, (std::vector<Sentence>{{"\u0434\u0430  \u043D\u0435\u0442  ", "."}}));
}

TEST(VolgrinFrame, SeventyEightWordsEndASentenceAtASemicolon) {
  Script script;
  for (int i = 0; i < 78; ++i) script.push_back(helper_word("\u0441\u043B\u043E\u0432\u043E"));
  script.push_back(helper_word("\u0435\u0449\u0451"));
  script.push_back(kvx::test::Flush());
  const std::vector<Sentence> got = run(script);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(words_in(got[0].text), 78) << "the cuts at 154 characters only move words on";
  EXPECT_EQ(got[0].end, ";");
  EXPECT_EQ(got[1].text, " \u0435\u0449\u0451  ");
}

TEST(VolgrinFrame, ACommaCutsButEndsNoSentence) {
  const std::vector<Sentence> got =
      run({helper_word("\u0430"), helper_punct(","), helper_word("\u0431"), kvx::test::Flush()});
  EXPECT_EQ(got, (std::vector<Sentence>{{"\u0430 , \u0431  ", "."}}));
}

TEST(VolgrinFrame, TerminatorRunsAndLineEnds) {
  struct Case {
    const char* text;
    std::vector<Sentence> sentences;
  };
  const Case cases[] = {
      {"\u0427\u0442\u043E?!... \u0414\u0430", {{"\u0427\u0442\u043E", "?!..."}, {" \u0414\u0430 ", "."}}},
      {"\u041D\u0435\u0442!!!!!!!!!!!!", {{"\u041D\u0435\u0442", "!!!!!!!!!!"}}},
      {"\u043F\u0435\u0440\u0435\u043D\u043E\u0441-", {{"\u043F\u0435\u0440\u0435\u043D\u043E\u0441\x1F", "."}}},
      {"\u0430 -", {{"\u0430 - ", "."}}},
      {".", {{"", "."}}},
      {"\u0434\u0430", {{"\u0434\u0430", "."}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run({text(c.text), kvx::test::Flush()}), c.sentences) << c.text;
  }
}

TEST(VolgrinFrame, ATextItemWaitsUntilTheWordsBeforeItAreCut) {
  const std::vector<Sentence> got = run({helper_word("\u0434\u0430"), text("\u043D\u0435\u0442."), kvx::test::Flush()});
  EXPECT_EQ(got, (std::vector<Sentence>{{"\u0434\u0430  \u043D\u0435\u0442", "."}}));
}

TEST(VolgrinFrame, AWaitingNipBecomesAFlushAfterTheCut) {
  std::vector<std::string> items;
  const std::vector<Sentence> got = run({helper_word("\u0434\u0430"), kvx::test::Value(SYC_NIP, 5)}, &items);
  EXPECT_EQ(got, (std::vector<Sentence>{{"\u0434\u0430  ", "."}}));
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0], "SYC_FLUSH 0");
}

TEST(VolgrinFrame, OtherItemsPassAtOnceEvenWhileWordsWait) {
  std::vector<std::string> items;
  const std::vector<Sentence> got =
      run({helper_word("\u0434\u0430"), kvx::test::Value(SYC_SIL, 40), kvx::test::Flush()}, &items);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0], "SYC_SIL 40 ms");
  EXPECT_EQ(got, (std::vector<Sentence>{{"\u0434\u0430  ", "."}}));
}

TEST(VolgrinFrame, SkippedSentencesAreDropped) {
  const std::vector<Sentence> got =
      run({text("{RVPass=2} \u043E\u0434\u0438\u043D. \u0434\u0432\u0430. \u0442\u0440\u0438. \u0447\u0435\u0442\u044B\u0440\u0435"), kvx::test::Flush(), text("\u043F\u044F\u0442\u044C"), kvx::test::Flush()});
  EXPECT_EQ(got, (std::vector<Sentence>{{" \u0442\u0440\u0438", "."}, {" \u0447\u0435\u0442\u044B\u0440\u0435 ", "."}, {"\u043F\u044F\u0442\u044C ", "."}}));
}

TEST(VolgrinFrame, WordItemsAreCutTo99BytesWithTheirMessage) {
  std::string log;
  const std::string long_word(120, 'a');
  const std::vector<Sentence> got = run({front_word(long_word), kvx::test::Flush()}, nullptr, &log);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text, std::string(99, 'a') + " ");
  EXPECT_NE(log.find("360"), std::string::npos) << log;
  EXPECT_NE(log.find("fixee pour un mot, i_item_data_len = 120"), std::string::npos) << log;
}

TEST(VolgrinFrame, ALongWordAfterAFullAccumulatorIsCutFirstNotRefused) {
  Script script;
  // 22 words of six characters and their separators: 154 characters, no
  // cut yet.
  for (int i = 0; i < 22; ++i) {
    script.push_back(front_word("\u0448\u0435\u0441\u0442\u044C\u0431"));
    script.push_back(separator());
  }
  script.push_back(front_word(std::string(99, 'z')));
  script.push_back(kvx::test::Flush());
  std::string log;
  const std::vector<Sentence> got = run(script, nullptr, &log);
  EXPECT_EQ(log.find("overflow"), std::string::npos) << log;
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(words_in(got[0].text), 23);
}

TEST(VolgrinFrame, AByteWithoutItsCodePage866LetterIsDropped) {
  const std::vector<Sentence> got = run({{SYC_TXT, 0, "\xE4\x98\xE0."}, kvx::test::Flush()});
  EXPECT_EQ(got, (std::vector<Sentence>{{"\u0434\u0430", "."}}));
}

TEST(VolgrinFrame, AFullSentenceTextTakesNothingMore) {
  std::string log;
  const std::vector<Sentence> got = run({text(std::string(250, 'a')), text(std::string(250, 'a')),
                                         text(std::string(250, 'a')), text(std::string(250, 'a')),
                                         text(std::string(250, 'a')), kvx::test::Flush()},
                                        nullptr, &log);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text.size(), 1023u);
  EXPECT_NE(log.find("Error: Too long Sentence!\n 80 words is maximum!"), std::string::npos);
}

TEST(VolgrinFrame, KeptItemsAreForgottenAtAClearInterrupt) {
  VolgrinChain chain;
  ASSERT_TRUE(chain.Init()) << chain.log();
  Canal* canal = chain.canal();
  ASSERT_NE(canal, nullptr);
  ASSERT_TRUE(canal->BufNonTextSycItem != nullptr);
  SycItem mark = SycItemMake(SYC_SGM, 7);
  EXPECT_EQ(volgrin_keep_item(canal, &mark), 1);
  SycItem zero = SycItemMake(SYC_SGM, 0);
  EXPECT_EQ(volgrin_keep_item(canal, &zero), 0) << "an item of value 0 is not kept";
  EXPECT_EQ(chain.chain().Interrupt(0, 99, nullptr), 0);
  EXPECT_EQ(chain.chain().Interrupt(0, SYC_INT_CLEAR, nullptr), 1);
  EXPECT_TRUE(canal->BufNonTextSycItem == nullptr);
  EXPECT_EQ(canal->PendCount, 0);
  EXPECT_EQ(volgrin_keep_item(canal, &mark), 0) << "nothing is kept any more";
}

// A stop purges the chain while volgrin holds a text: the words of its
// accumulator, the sentence begun in the sentence text, or what its
// commands still ask of the coming sentences. The next text comes out as
// on a fresh channel.
TEST(VolgrinFrame, APurgeDropsWhatTheStoppedTextLeftBehind) {
  const Script next = {helper_word("\u0414\u043E\u0431\u0440\u044B\u0439"), helper_word("\u0434\u0435\u043D\u044C"),
                       helper_punct("!", "yes"), kvx::test::Flush()};
  const std::vector<Sentence> fresh = run(next);
  ASSERT_EQ(fresh, (std::vector<Sentence>{{"\u0414\u043E\u0431\u0440\u044B\u0439 \u0434\u0435\u043D\u044C ", "!"},
                                           {" ", "."}}));
  struct Case {
    const char* name;
    Script stopped;
  };
  const Case cases[] = {
      // "Сегодня тепло," waits in the sentence text, "и мы" in the
      // accumulator.
      {"words",
       {helper_word("\u0421\u0435\u0433\u043E\u0434\u043D\u044F"), helper_word("\u0442\u0435\u043F\u043B\u043E"),
        helper_punct(","), helper_word("\u0438"), helper_word("\u043C\u044B")}},
      // A pending silence and two sentences to skip.
      {"commands", {text("{RVMute=300}{RVPass=2}")}},
  };
  for (const Case& c : cases) {
    VolgrinChain chain;
    ASSERT_TRUE(chain.Init()) << chain.log();
    Script script = c.stopped;
    script.push_back(kvx::test::Purge());
    script.insert(script.end(), next.begin(), next.end());
    chain.Run(script);
    EXPECT_EQ(chain.sentences(), fresh) << c.name;
    for (const Settings& s : chain.settings()) EXPECT_EQ(s.mute_ms, 0.0) << c.name;
  }
}

TEST(VolgrinFrame, TheOpenSetsItsValues) {
  VolgrinChain chain;
  ASSERT_TRUE(chain.Init()) << chain.log();
  const Canal* canal = chain.canal();
  EXPECT_EQ(canal->Globals->StartPitch, 83);
  EXPECT_EQ(canal->Globals->TransferCount, 1) << "never more than the pairs loaded";
  EXPECT_EQ(std::vector<int>(canal->Globals->DurFlags, canal->Globals->DurFlags + 7),
            (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(canal->LastPitch, 85);
  EXPECT_EQ(canal->DurScale, 1.0);
  EXPECT_EQ(canal->WordInfo.size(), 81u);
  EXPECT_NE(chain.log().find("Module volgrin, Acces et chargements globaux :"), std::string::npos);
}

}  // namespace

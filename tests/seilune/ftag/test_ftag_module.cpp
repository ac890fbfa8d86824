// The French tagger on engine instances of the bench: word records cut and
// joined, the break mark of a long stretch, the write order 123, 84, 33,
// punctuation, voices, and the stock's limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/seilune/ftag/ftag_feed.h"

namespace {

using kvx::test::Script;
using ftag_test::punct;
using ftag_test::record;
using ftag_test::word;
using Lines = std::vector<std::string>;

std::string joined(const Lines& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

struct Output {
  Lines items;
  std::string log;
};

// Uses EXPECT_TRUE because the ASSERT macros of GoogleTest return without a value and so cannot
// stand in a function that returns one. A failed start is reported and the test goes on, which is
// why several callers check the size before they index.
Output run(const Script& script, const std::string& voice = "fr1") {
  kvx::test::ChainSetup setup;
  setup.modules = "ftag";
  setup.voice = voice;
  const kvx::test::ChainRun chain = kvx::test::RunChain(setup, script);
  EXPECT_TRUE(chain.started) << chain.log;
  Lines items;
  for (const std::string& item : kvx::test::Written(chain.items)) items.push_back(kvx::test::Utf8(item));
  return {items, chain.log};
}

// The kind-33 records only.
Lines fra(const Lines& items) { return kvx::test::Named(items, "SYC_FRA_HLP"); }

int count_of(const Lines& items, const std::string& prefix) {
  return static_cast<int>(kvx::test::Named(items, prefix).size());
}

// Each word is followed by a blank record, so n words make 2n entries. The tests of the break mark
// count on this.
Script words(const std::vector<std::string>& list) {
  Script script;
  for (const std::string& w : list) {
    script.push_back(word(w));
    script.push_back(punct(" "));
  }
  return script;
}

// A word leaves twice, first as the kind-84 copy and then as its kind-33 record, while the blank
// between the words gets no copy. The whole list is compared, so the order is checked too.
TEST(FtagModule, EachRecordLeavesAsAnExchangedCopyThenItself) {
  const Output r = run({word("chat"), punct(" "), record("dort", "."), kvx::test::Flush()});
  EXPECT_EQ(r.items, (Lines{"SYC_YYY_HLP {word=chat:comment=_WORD_:}", "SYC_FRA_HLP {word=chat:comment=_WORD_:}",
                            "SYC_FRA_HLP {punct= :comment=_SEPR_:}", "SYC_YYY_HLP {word=dort:punct=.:comment=_WORD_:}",
                            "SYC_FRA_HLP {word=dort:punct=.:comment=_WORD_:}"}))
      << joined(r.items);
}

TEST(FtagModule, AnElisionIsSplitAndJoinedAgain) {
  const Output r = run({word("s'il"), punct(" "), record("pleut", "."), kvx::test::Flush()});
  ASSERT_GE(r.items.size(), 2u) << joined(r.items);
  // The two records hold the same pair with the fields exchanged: the copy has the text's spelling
  // in word and the joined form in synchro, the kind-33 record the other way round.
  EXPECT_EQ(r.items[0], "SYC_YYY_HLP {word=s'il:synchro=sil:tag=0:comment=_WORD_:}") << joined(r.items);
  EXPECT_EQ(r.items[1], "SYC_FRA_HLP {word=sil:synchro=s'il:tag=0:comment=_WORD_:}") << joined(r.items);
  EXPECT_EQ(fra(r.items).size(), 3u) << joined(r.items);  // sil, the blank, pleut: il writes nothing
}

TEST(FtagModule, WordsAreCutRespelledAndGiveTheirCaseByte) {
  const Output r = run({word("l'avant-hier"), punct(" "), word("Puis-je"), punct(" "), word("Dallas"),
                     record("", "?"), kvx::test::Flush()});
  // Where the tagger changes a word, synchro keeps the spelling of the text: "liy" for l',
  // "avantièr" for avant-hier. Puis-je is cut into two records without a blank between them, and
  // just the second gets tag 77.
  EXPECT_EQ(fra(r.items),
            (Lines{"SYC_FRA_HLP {word=liy:synchro=l':comment=_WORD_:}",
                   "SYC_FRA_HLP {word=avantièr:synchro=avant-hier:comment=_WORD_:}",
                   "SYC_FRA_HLP {punct= :comment=_SEPR_:}",
                   "SYC_FRA_HLP {word=puis:synchro=Puis:comment=_WORD_:uc_casse=1001001:}",
                   "SYC_FRA_HLP {word=xje:synchro=je:tag=77:comment=_WORD_:uc_casse=10000:uc_tag=77:}",
                   "SYC_FRA_HLP {punct= :comment=_SEPR_:}",
                   "SYC_FRA_HLP {word=dwzallas:synchro=Dallas:tag=0:comment=_WORD_:uc_casse=1000001:}",
                   "SYC_FRA_HLP {punct=?:comment=_SEPR_:}"}))
      << joined(r.items);
}

TEST(FtagModule, ALongStretchGetsOneBreakMarkBeforeItsBestKey) {
  // The 25 words and their blanks make 50 entries, with "car" at entry 12 and "mais" at entry 28.
  // The mark must go to "mais", so it is not simply the first key that wins.
  std::vector<std::string> list(25, "chat");
  list[14] = "mais";
  list[6] = "car";
  Script script = words(list);
  script.push_back(punct("."));
  script.push_back(kvx::test::Flush());
  const Output r = run(script);
  ASSERT_EQ(count_of(r.items, "SYC_NIP_F2S"), 1) << joined(r.items);
  for (size_t i = 0; i < r.items.size(); ++i) {
    if (r.items[i].rfind("SYC_NIP_F2S", 0) == 0) {
      // The mark stands before the kind-84 copy and the kind-33 record of the key, not between
      // them. The size is checked first because both are read by index.
      ASSERT_LT(i + 2, r.items.size());
      EXPECT_EQ(r.items[i + 1].rfind("SYC_YYY_HLP {word=mais", 0), 0u) << joined(r.items);
      EXPECT_EQ(r.items[i + 2].rfind("SYC_FRA_HLP {word=mais", 0), 0u) << joined(r.items);
    }
  }
}

TEST(FtagModule, WithoutKeysTheMiddleEntryGetsTheMark) {
  Script script = words(Lines(20, "chat"));  // with chien, 41 entries: the middle is entry 20
  script.push_back(record("chien", "."));
  script.push_back(kvx::test::Flush());
  const Output r = run(script);
  // The search below has no bound of its own, so the test must stop here when there is no mark to
  // find.
  ASSERT_EQ(count_of(r.items, "SYC_NIP_F2S"), 1) << joined(r.items);
  size_t at = 0;
  while (r.items[at].rfind("SYC_NIP_F2S", 0) != 0) ++at;
  // Counts the kind-33 records ahead of the mark: entries 0 to 19, which are ten words and ten
  // blanks.
  EXPECT_EQ(fra(Lines(r.items.begin(), r.items.begin() + static_cast<long>(at))).size(), 20u) << joined(r.items);
}

TEST(FtagModule, ShortStretchesAndStretchesCutByPunctuationGetNoMark) {
  // 19 words with their blanks are 38 entries, which is still too short for a mark.
  Script short_one = words(Lines(19, "chat"));
  short_one.push_back(kvx::test::Flush());
  EXPECT_EQ(count_of(run(short_one).items, "SYC_NIP_F2S"), 0);
  // Ten words, a semicolon, ten words: two stretches; with a blank instead
  // the twenty words make one.
  for (const char* mark : {";", " "}) {
    Script script = words(Lines(10, "chat"));
    script.push_back(punct(mark));
    const Script more = words(Lines(10, "chat"));
    script.insert(script.end(), more.begin(), more.end());
    script.push_back(kvx::test::Flush());
    // With the semicolon neither half is long enough. With a blank the stretch runs on over all 41
    // entries (20 + 1 + 20) and gets its one mark.
    EXPECT_EQ(count_of(run(script).items, "SYC_NIP_F2S"), std::string(mark) == " " ? 1 : 0) << mark;
  }
}

// Dashes and opening quotes are written as a comma, with the sign of the text kept in synchro.
// Three dots stay in punct and get the single character … in synchro. A semicolon stays as it is.
TEST(FtagModule, PunctuationIsWrittenAsTheAnalysisReadsIt) {
  struct Case {
    const char* punct;
    const char* written;  // the kind-33 record
    bool copy;            // a kind-84 copy comes first
  };
  const Case cases[] = {
      {"-", "SYC_FRA_HLP {synchro=-:punct=,:comment=_SEPR_:}", true},
      {"«", "SYC_FRA_HLP {synchro=«:punct=,:comment=_SEPR_:}", true},
      {"...", "SYC_FRA_HLP {synchro=…:punct=...:comment=_SEPR_:}", true},
      {";", "SYC_FRA_HLP {punct=;:comment=_SEPR_:}", true},
      {" ", "SYC_FRA_HLP {punct= :comment=_SEPR_:}", false},
  };
  for (const Case& c : cases) {
    const Output r = run({word("oui"), punct(c.punct), kvx::test::Flush()});
    ASSERT_FALSE(r.items.empty()) << c.punct;
    EXPECT_EQ(r.items.back(), c.written) << joined(r.items);
    // The word "oui" accounts for one copy by itself, so 2 means that the punctuation had one as
    // well.
    EXPECT_EQ(count_of(r.items, "SYC_YYY_HLP"), c.copy ? 2 : 1) << joined(r.items);
  }
}

// On en1 the elision is not split, no copies are added, and the incoming kind-84 record comes out
// again, which it does not on a French voice.
TEST(FtagModule, OtherVoicesPassEverythingThroughInOrder) {
  const Script script = {word("s'il"), record("x", "", SYC_YYY_HLP), kvx::test::Value(SYC_NOTIF, 4),
                         kvx::test::Flush()};
  const Output r = run(script, "en1");
  ASSERT_EQ(r.items.size(), 3u) << joined(r.items);
  EXPECT_EQ(r.items[0], "SYC_FRA_HLP {word=s'il:comment=_WORD_:}");
  EXPECT_EQ(r.items[1], "SYC_YYY_HLP {word=x:comment=_WORD_:}");
  EXPECT_EQ(r.items[2].rfind("SYC_NOTIF", 0), 0u);
}

TEST(FtagModule, ARecordOfKind84IsUsedUpWhileFrench) {
  const Output r = run({word("oui"), record("oui", "", SYC_YYY_HLP), kvx::test::Flush()});
  // The one record left is the copy the tagger makes of the kind-33 word. If the incoming one
  // passed as well there would be two.
  EXPECT_EQ(count_of(r.items, "SYC_YYY_HLP"), 1) << joined(r.items);
}

// The first "jean" is still respelled, as its record stands before the voice item; the second,
// after it, passes unchanged. The change therefore has to take effect in the order of the items
// and not on arrival, when earlier words may still be waiting.
TEST(FtagModule, AVoiceItemChangesTheVoiceWhenItIsWritten) {
  const Output r = run({word("jean"), kvx::test::Value(SYC_VOX, 3), word("jean"), kvx::test::Flush()});
  EXPECT_EQ(fra(r.items), (Lines{"SYC_FRA_HLP {word=djinn:synchro=jean:tag=0:comment=_WORD_:uc_casse=100:}",
                                 "SYC_FRA_HLP {word=jean:comment=_WORD_:}"}))
      << joined(r.items);
}

TEST(FtagModule, AWordOfTooManyPartsStaysWhole) {
  std::string many = "a";
  // Makes 40 parts, the "a" and 39 times "-b". The word must come out as a single record, with its
  // full text in synchro.
  for (int i = 1; i < 40; ++i) many += "-b";
  const Output r = run({word(many), kvx::test::Flush()});
  ASSERT_EQ(fra(r.items).size(), 1u) << joined(r.items);
  EXPECT_NE(fra(r.items)[0].find("synchro=" + many), std::string::npos) << joined(r.items);
}

// The stock holds 500 entries. After 495 words the ten parts would bring it to 505, so the stocked
// words are processed first and the parts open the next block together. No word or part may be
// lost at the border: 495 + 10 + 1 records are expected.
TEST(FtagModule, PartsThatDoNotFitTheStockGoIntoTheNextBlock) {
  Script script;
  for (int i = 0; i < 495; ++i) script.push_back(word("w" + std::to_string(i)));
  std::string parts = "p";
  for (int i = 1; i < 10; ++i) parts += "-p";
  script.push_back(word(parts));
  script.push_back(word("fin"));
  script.push_back(kvx::test::Flush());
  const Output r = run(script);
  const Lines out = fra(r.items);
  ASSERT_EQ(out.size(), 495u + 10u + 1u) << r.log;
  // Records 495 to 504 are the ten parts, in one piece after the numbered words. The colon in
  // "word=p:" makes the match cover the whole word.
  for (int i = 495; i < 505; ++i) EXPECT_NE(out[static_cast<size_t>(i)].find("word=p:"), std::string::npos) << i;
  EXPECT_NE(out.back().find("word=fin"), std::string::npos);
  // The message is matched to the letter, number included, so a change to its wording has to be
  // made here too.
  EXPECT_NE(r.log.find("seilune/ftag/syc_tgf (432): too many items stocked, forcing processing"), std::string::npos)
      << r.log;
}

}  // namespace

// The gppg module on an engine instance: its options, the hooks of the
// template (user exceptions, held items, the held SYC_NOP), the voice it
// treats, the capital rule of its records, the reading levels of the unit
// rule, and the word scanner driven on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zadedarar/preproc/gppg_run.h"
#include "zadedarar/preproc/gppg.h"

namespace {

using namespace gppg_test;

const std::string kSeparator = "SYC_GER_HLP {punct= :comment=_SEPR_:}";

std::string word_record(const std::string& word, const std::string& comment = "_WORD_") {
  return "SYC_GER_HLP {word=" + word + ":comment=" + comment + ":}";
}

TEST(GppgModule, CodingOptions) {
  struct Case {
    const char* options;
    int coding;
  };
  for (const Case& c : {Case{"-a DOS", 0}, Case{"-a iso", 8}, Case{"-a d -d", 0}, Case{"", 8}}) {
    GppgTask task(c.options);
    ASSERT_TRUE(task.ok()) << c.options;
    EXPECT_EQ(task.context()->coding, c.coding) << c.options;
  }
  GppgTask debug("-d");
  ASSERT_TRUE(debug.ok());
  EXPECT_EQ(debug.context()->opt_d, 1);
}

TEST(GppgModule, ABadCodingOptionFailsTheOpen) {
  for (const char* options : {"-a x", "-a"}) {
    const Result result = run({kvx::test::Flush()}, options);
    EXPECT_FALSE(result.started) << options;
    EXPECT_NE(result.log.find("Parameter error for gppg: -a { d[os] | i[so] }"), std::string::npos) << result.log;
  }
}

// A user exception is one record of the exception's word, transcription
// and category, then a separator record; the scanner's reading of the
// words it covers is not sent, and its end (a held SYC_NOP) comes without
// a separator.
TEST(GppgModule, AUserExceptionIsOneRecordAndASeparator) {
  const Result result = run({word("ein"), except("NN", "k o r v e k s", "", "korvex"), word("zwei"), kvx::test::Flush()});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(result.items,
            (std::vector<std::string>{word_record("ein"),
                                      "SYC_GER_HLP {word=korvex:tag=NN:xsc=k o r v e k s:comment=_EXCEPT_:}",
                                      kSeparator, word_record("zwei")}));
}

TEST(GppgModule, AnExceptionWithoutCategoryHasNoTag) {
  const Result result = run({except("", "h a U s", "", "haus"), kvx::test::Flush()});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(result.items,
            (std::vector<std::string>{"SYC_GER_HLP {word=haus:xsc=h a U s:comment=_EXCEPT_:}", kSeparator}));
}

TEST(GppgModule, HeldItemsComeOutInTheirPlaceEachWithASeparator) {
  const int32_t mark = SYC_SGM_MOT << 16 | 7;
  const Result result = run({word("eins"), item(SYC_SGM, mark), item(SYC_SIL, 40), word("zwei"), kvx::test::Flush()});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(result.items, (std::vector<std::string>{word_record("eins"), "SYC_SGM MOT # 7", kSeparator,
                                                    "SYC_SIL 40 ms", kSeparator, word_record("zwei")}));
}

TEST(GppgModule, AVoiceOfAnotherLanguagePassesEverything) {
  const Result result = run({word("eins"), item(SYC_SIL, 40), word("3"), kvx::test::Flush()}, "", "fr1");
  ASSERT_TRUE(result.started) << result.log;
  ASSERT_EQ(result.items.size(), 3u);
  EXPECT_EQ(result.items[0].rfind("SYC_PTM_WORD", 0), 0u) << result.items[0];
  EXPECT_EQ(result.items[1], "SYC_SIL 40 ms");
}

// Capitalised words go lower-cased; in mid-sentence their comment is "+"
// (a noun), at a sentence start it stays.
TEST(GppgModule, CapitalisedWordsAndTheirComment) {
  const Result result = read("Das Haus steht im Garten. Der Baum auch.");
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(result.items,
            (std::vector<std::string>{word_record("das"), word_record("haus", "+"), word_record("steht"),
                                      word_record("im"), word_record("garten", "+"), "SYC_GER_HLP {punct=.:eos=yes:}",
                                      "SYC_SGM PHR # 1", word_record("der"), word_record("baum", "+"),
                                      word_record("auch"), "SYC_GER_HLP {punct=.:eos=yes:}", "SYC_SGM PHR # 2"}));
}

TEST(GppgModule, PhraseMarksCountOnAcrossStretches) {
  const Result result = run({word("Eins."), kvx::test::Flush(), word("Zwei."), kvx::test::Flush()});
  ASSERT_TRUE(result.started) << result.log;
  std::vector<std::string> marks;
  for (const std::string& item : result.items) {
    if (item.rfind("SYC_SGM", 0) == 0) marks.push_back(item);
  }
  EXPECT_EQ(marks, (std::vector<std::string>{"SYC_SGM PHR # 1", "SYC_SGM PHR # 2"}));
}

// The U level decides whether letters after a number are a unit: never
// below 2, at 2 but for a list of letter pairs and for A after a number
// above 90, always above 2.
TEST(GppgModule, TheUnitLevel) {
  struct Case {
    const char* text;
    const char* spoken;
  };
  for (const Case& c : {Case{"5 km", "f^ünf k^ilometer"}, Case{"\\U- 5 km", "f^ünf k^ah ^ämm"},
                        Case{"5 fg", "f^ünf ^äff g^ee"}, Case{"\\U+ 5 fg", "f^ünf femtogramm"},
                        Case{"230 A", "zwei_hundert_dr^eißig a"}, Case{"\\U+ 230 A", "zwei_hundert_dr^eißig ampere"},
                        Case{"5 A", "f^ünf ampere"}}) {
    const Result result = read(c.text);
    ASSERT_TRUE(result.started) << result.log;
    EXPECT_EQ(spoken(result), c.spoken) << c.text;
  }
}

// The word scanner driven on its own: what it reads of a word, how many
// characters it takes, and the flags it leaves.
TEST(GppgWordScanner, ReadsCountsAndSetsTheFlags) {
  struct Case {
    const char* word;  // UTF-8
    std::vector<std::string> cells;
    int consumed;
    int abbrev_pending;
    int weak;
    int nominative;
  };
  const Case cases[] = {
      {"z.B. ", {"word=zum:comment=_WORD_:", "word=b^eispiel:comment=_WORD_:"}, 5, 1, 0, 0},
      {"z. B. ", {"word=zum:comment=_WORD_:", "word=b^eispiel:comment=_WORD_:"}, 6, 1, 0, 0},
      {"u. v. m. ",
       {"word=und:comment=_WORD_:", "word=vieles:comment=_WORD_:", "word=m^ehr:comment=_WORD_:"},
       7, 1, 0, 0},
      {"a. b. ", {"word=a:comment=_WORD_:"}, 1, 0, 1, 1},
      {"Dr. ", {"word=d^oktor:comment=_TITLE_:"}, 2, 1, 0, 0},
      {"Abend.", {"word=Abend:comment=_WORD_:"}, 5, 0, 1, 1},
      {"am ", {"word=am:comment=_WORD_:"}, 2, 0, 1, 0},
      {"der ", {"word=der:comment=_WORD_:"}, 3, 0, 1, 1},
      {"des ", {"word=des:comment=_WORD_:"}, 3, 0, 1, 0},
      {"an ", {"word=an:comment=_WORD_:"}, 2, 0, 0, 1},
      {"Haus ", {"word=Haus:comment=_WORD_:"}, 4, 0, 1, 1},
      {"Haus-t\u00fcr ", {"word=Haus:comment=_WORD_:", "word=t\u00fcr:comment=_WORD_:"}, 8, 0, 1, 1},
      {"Haus- ", {"word=Haus:comment=_WORD_:"}, 5, 0, 1, 1},
      {"Hans_Peter ", {"word=Hans:comment=_WORD_:", "word=Peter:comment=_WORD_:"}, 10, 0, 1, 1},
      {"a'b'c'd'e ", {"word=a:comment=_WORD_:", "word=b:comment=_WORD_:", "word=c:comment=_WORD_:",
                      "word=d:comment=_WORD_:", "word=e:comment=_WORD_:"}, 9, 0, 1, 1},
      {"di'^a ", {"word=di:comment=_WORD_:"}, 2, 0, 1, 1},
      {"ATB ", {"word=^aa:comment=_WORD_:", "word=t^ee:comment=_WORD_:", "word=b^eh:comment=_WORD_:"}, 3, 0, 1, 1},
      {"www.x ",
       {"word=w^eh:comment=_WORD_:", "word=w^eh:comment=_WORD_:", "word=w^eh:comment=_WORD_:",
        "word=punkt:comment=_DOT_:", "word=^iks:comment=_WORD_:"},
       5, 0, 1, 1},
      {"NATO ", {"word=n^ato:comment=_TITLE_:"}, 5, 0, 0, 0},
      {"Tel. ", {"word=t^elefon:comment=_TITLE_:"}, 3, 1, 0, 0},
      {"etc ", {"word=eez^ettera:comment=_TITLE_:"}, 4, 1, 0, 0},
      {"y ", {"word=^ypsilon:comment=_WORD_:"}, 1, 0, 1, 1},
  };
  GppgTask task;
  ASSERT_TRUE(task.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    PpxContext* ctx = task.context();
    ctx->align_new = 1;
    ctx->sentence_start = 0;
    EXPECT_EQ(gppg_run_word_scanner(ctx, cp1252(c.word).c_str()), c.consumed);
    EXPECT_EQ(ctx->after_abbreviation, c.abbrev_pending);
    EXPECT_EQ(ctx->ordinal_weak, c.weak);
    EXPECT_EQ(ctx->ordinal_nominative, c.nominative);
    EXPECT_EQ(task.take_cells(), c.cells);
  }
}

TEST(GppgWordScanner, SpelledWords) {
  EXPECT_TRUE(gppg_is_spelled_word("ATB"));
  EXPECT_TRUE(gppg_is_spelled_word("Baaar"));
  EXPECT_TRUE(gppg_is_spelled_word("UUU"));
  EXPECT_FALSE(gppg_is_spelled_word("atb"));
  EXPECT_FALSE(gppg_is_spelled_word("Haus"));
}

}  // namespace

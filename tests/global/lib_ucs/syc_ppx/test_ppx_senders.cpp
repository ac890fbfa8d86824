// The token senders and the scanner driver, through the test scanner on
// the test instance: what each kind of reading becomes, where held items
// go, and what a scan that stops early loses (nothing but its own token).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/global/lib_ucs/syc_ppx/ppx_expect.h"

namespace {

using namespace ppx_test;

struct SenderCase {
  const char* name;
  std::vector<Item> script;
  std::vector<std::string> items;
};

TEST(PpxSenders, EachReading) {
  const SenderCase cases[] = {
      {"words are sent as themselves", words("le chat"), {word_rec("le"), word_rec("chat")}},
      {"a pause is a SYC_SIL item and no record",
       words("pause"),
       {word_rec("avant", "_TRIGGER_"), "SYC_SIL 250 ms", word_rec("apres", "_TRIGGER_")}},
      {"punctuation of a reading",
       words("ponct"),
       {word_rec("un", "_TRIGGER_"), rec("punct=,:comment=_PUNCT_:"), word_rec("deux", "_TRIGGER_"),
        rec("punct=;:comment=_PUNCT_:"), word_rec("trois", "_TRIGGER_")}},
      {"a tagging bracket tags its words and makes no cell; bare brackets are cells",
       words("crochet"),
       {rec("word=lune:tag=NOM:comment=_TRIGGER_:"), rec("word=soleil:tag=NOM:comment=_TRIGGER_:"),
        rec("bracket=(:"), word_rec("mer", "_TRIGGER_"), rec("bracket=):")}},
      {"transcription and tag groups go with the next word; a last group with no word goes",
       words("phon"),
       {rec("word=lune:xsc=l y n:comment=_TRIGGER_:"), rec("word=mer:tag=NC:comment=_TRIGGER_:")}},
      {"an end of sentence is followed by a phrase mark",
       words("fin ."),
       {word_rec("fin"), rec("punct=.:eos=yes:"), "SYC_SGM PHR # 1"}},
      {"a title", words("titre"), {word_rec("Monsieur", "_TITLE_")}},
      {"a text group goes on as a text item", words("{abc}"), {"SYC_TXT {{abc}}"}},
      {"text pieces join into one text item in their word's place", {word("deuxtextes"), sil(8), word("x")},
       {"SYC_TXT {debut{fin}}", "SYC_SIL 8 ms", word_rec("x")}},
      {"two input words read as one word", words("new york city"), {word_rec("NewYork", "_PLACE_"), word_rec("city")}},
      {"an item held between two words read as one comes after the reading",
       {word("new"), sil(40), word("york"), word("city")},
       {word_rec("NewYork", "_PLACE_"), "SYC_SIL 40 ms", word_rec("city")}},
      {"a reading switch makes no record", words("\\S* mot"), {word_rec("mot")}},
      {"a byte no rule matches goes out as too complex; the rest is read",
       words("un ~ deux"),
       {word_rec("un"), word_rec("~", "_TOO_COMPLEX_"), word_rec("deux")}},
  };
  for (const SenderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = run(then_flush(c.script));
    ASSERT_TRUE(result.started) << result.log;
    EXPECT_EQ(written(result), c.items);
  }
}

TEST(PpxSenders, ADateSwitchReachesTheClassifier) {
  const Result result = run(then_flush({reading_switch(9, 0x23), word("12/05/99"), word("fin")}));
  EXPECT_EQ(written(result), (std::vector<std::string>{
                                 word_rec("day12", "_SAPI_DATE_DMY_"), word_rec("month05", "_SAPI_DATE_DMY_"),
                                 word_rec("year99", "_SAPI_DATE_DMY_"), word_rec("fin")}));
}

TEST(PpxSenders, TheJammedByteIsReportedAsItStands) {
  const Result result = run(then_flush(words("un ~ deux")));
  EXPECT_NE(result.log.find("ATTENTION      \tflex scanner jammed"), std::string::npos) << result.log;
}

// A reading that needs more cells than there are: the reading is cut, its
// word goes out as too complex, and every other word arrives, in order,
// with the items held among them.
TEST(PpxSenders, AReadingBeyondTheCellsLosesNoOtherWord) {
  const Result result = run(then_flush({word("un"), word("beaucoup"), word("deux"), sil(30), word("trois")}));
  const std::vector<std::string> items = written(result);
  ASSERT_GE(items.size(), 6u);
  EXPECT_EQ(items.front(), word_rec("un"));
  const std::vector<std::string> tail(items.end() - 4, items.end());
  EXPECT_EQ(tail, (std::vector<std::string>{word_rec("beaucoup", "_TOO_COMPLEX_"), word_rec("deux"), "SYC_SIL 30 ms",
                                            word_rec("trois")}));
  // The reading's words come in order up to where the cells ran out.
  for (size_t i = 1; i + 4 < items.size(); ++i) {
    ASSERT_EQ(items[i], word_rec("mot" + std::to_string(i - 1), "_MANY_")) << i;
  }
  EXPECT_GT(items.size(), 500u);
  EXPECT_NE(result.log.find("yyppxdef ("), std::string::npos);
  EXPECT_NE(result.log.find("): warning - input too complex\n"), std::string::npos) << result.log;
}

}  // namespace

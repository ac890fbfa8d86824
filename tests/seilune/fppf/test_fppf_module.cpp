// The fppf module on an engine instance: its options, the exception
// records and their separators, sentence ends without phrase marks, the
// capitals of web words, and the typography switch of the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/syc/sycprocess.h"
#include "tests/seilune/fppf/fppf_run.h"

namespace {

using namespace fppf_test;

// A record with a blank as punctuation and no word. The tests compare whole strings, so the blank
// after "punct=" counts.
const std::string kSeparator = "SYC_FRA_HLP {punct= :comment=_SEPR_:}";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Puts each item on its own line. The result is both the text shown on a failure and the text that
// has() searches, so a part is found whichever item holds it.
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + "\n";
  return text;
}

TEST(FppfModule, CodingOptions) {
  struct Option {
    const char* prm;
    int coding;
  };
  // Without a parameter the coding is 8, the same as with "iso". Long and short names and either
  // case are taken, and "-d" leaves the coding at 8. That "-d" also sets opt_d is checked after
  // the loop.
  for (const Option& o : {Option{"", 8}, Option{"-a D", 0}, Option{"-a dos", 0}, Option{"-a iso", 8},
                          Option{"-a I", 8}, Option{"-d", 8}}) {
    SCOPED_TRACE(o.prm);
    kvx::test::PpxTask task(chain("fppf", o.prm));
    ASSERT_TRUE(task.ok());
    EXPECT_EQ(task.context()->coding, o.coding);
  }
  kvx::test::PpxTask with_d(chain("fppf", "-d"));
  ASSERT_TRUE(with_d.ok());
  EXPECT_EQ(with_d.context()->opt_d, 1);
}

// An unknown value and a missing one fail alike: the run does not start, and the log holds the
// usage text of the option.
TEST(FppfModule, ABadCodingFailsTheOpenWithItsMessage) {
  for (const char* prm : {"-a x", "-a"}) {
    SCOPED_TRACE(prm);
    const Result result = run({word("bonjour"), flush()}, prm);
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(has(result.log, "Parameter error for fppf: -a { d[os] | i[so] }")) << result.log;
  }
}

TEST(FppfModule, AnExceptionGivesItsRecordAndASeparator) {
  // The arguments come back as tag (12), xsc (the transcription) and word. The separator follows
  // the exception record although the script holds no blank there.
  const Result result = run({word("le"), except("12", "CH\"AT", "chat", "chat"), word("dort"), flush()});
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<std::string> items = written(result);
  ASSERT_GE(items.size(), 3u) << joined(items);
  EXPECT_EQ(items[0], "SYC_FRA_HLP {word=le:comment=_WORD_:}");
  EXPECT_EQ(items[1], "SYC_FRA_HLP {word=chat:tag=12:xsc=CH\"AT:comment=_EXCEPT_:}");
  EXPECT_EQ(items[2], kSeparator);
}

TEST(FppfModule, NopAndPhonemeItemsGetNoSeparator) {
  const Result result = run({word("un"), item(SYC_NOP, 0), item(SYC_PHO, 3), word("deux"), flush()});
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<std::string> items = written(result);
  // The absence is checked over the whole output, so a separator at any place fails the test, not
  // just one beside the two held items.
  EXPECT_FALSE(has(joined(items), "_SEPR_")) << joined(items);
  EXPECT_TRUE(has(joined(items), "SYC_PHO")) << joined(items);
}

TEST(FppfModule, OtherHeldItemsAreFollowedByASeparator) {
  const Result result = run({word("un"), item(SYC_SIL, 40), word("deux"), flush()});
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<std::string> items = written(result);
  // The exact count matters: un, the pause, its separator and deux make four, so no further
  // separator may stand between the first word and the pause.
  ASSERT_EQ(items.size(), 4u) << joined(items);
  EXPECT_EQ(items[1], "SYC_SIL 40 ms");
  EXPECT_EQ(items[2], kSeparator);
}

TEST(FppfModule, ASentenceEndHasEosYesAndNoPhraseMark) {
  // The full stops arrive attached to their words. Each has to be cut off into a punctuation
  // record that carries eos=yes, with no SYC_SGM item beside it.
  const Result result = run({word("Il"), word("pleut."), word("Puis"), word("non."), flush()});
  ASSERT_TRUE(result.started) << result.log;
  const std::string all = joined(written(result));
  EXPECT_TRUE(has(all, "SYC_FRA_HLP {punct=.:eos=yes:}")) << all;
  EXPECT_FALSE(has(all, "SYC_SGM")) << all;
}

TEST(FppfModule, WebWordsAreCapitalisedButReadingsAndTaggedWordsAreNot) {
  // One address gives all the cases: the site name gets its capital, while the spelled "www", the
  // small "ahtt" and the slash, whose record carries tag 105, keep their small letters.
  const Result result = run({word("www.paris.fr/ahtt/"), flush()});
  ASSERT_TRUE(result.started) << result.log;
  const std::string all = joined(written(result));
  EXPECT_TRUE(has(all, "word=Paris:")) << all;
  EXPECT_TRUE(has(all, "word=doublevédoublevédoublevé:")) << all;
  EXPECT_TRUE(has(all, "word=ahtt:")) << all;
  EXPECT_TRUE(has(all, "word=slach:tag=105:")) << all;
}

TEST(FppfModule, LongWordsAreCutTo24Characters) {
  const Result result = run({word("anticonstitutionnellementissimes"), flush()});
  ASSERT_TRUE(result.started) << result.log;
  // The input has 32 letters. The first 24 are kept and the other 8 are dropped, not passed on as
  // a second record, which is why the whole list is compared.
  EXPECT_EQ(written(result), (std::vector<std::string>{"SYC_FRA_HLP {word=anticonstitutionnellemen:comment=_WORD_:}"}));
}

TEST(FppfModule, TheTypographySwitchChoosesTheDottedTable) {
  FppfTask task;
  ASSERT_TRUE(task.ok());
  EXPECT_EQ(task.dump("dep.,"), "dep/_WORD_ <.>=yes/ <,>/_PUNCT_");
  // The switch is set on the engine of a task that is already running, so the second dump of the
  // same text shows that it is read at scan time, not once at the start.
  SycEngineSwitchesOf(task.context()->task->engine)->plain_typography = 1;
  EXPECT_EQ(task.dump("dep.,"), "dep./_WORD_[DEI\"PARTEMAN\"]{12} <.>=yes/ <,>/_PUNCT_");
}

}  // namespace

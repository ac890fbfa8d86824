// The test scanner's hooks under the nine instance records: kinds, double
// sending, separator records, and the rules of single languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/global/lib_ucs/syc_ppx/ppx_expect.h"

namespace {

using namespace ppx_test;

// Runs short scripts through the nine language instances and compares what comes out in order.
// run_on() picks the module and the voice and appends a flush, and written() takes that flush and
// the FIN out again, so the tests name just the items between. The expected words follow the rules
// of the test scanner, not those of the real languages; what differs by instance is the record
// kind, the second copy, the separators, the sentence ends and the treatment of capitals. A module
// works on a voice of its own language, so module and voice have to be changed together.
Result run_on(const char* module, const char* voice, const std::vector<Item>& script) {
  Options options;
  options.module = module;
  options.voice = voice;
  return run(then_flush(script), options);
}

// Without the kind, which differs by instance; the tests put it and a blank in front.
const std::string kSeparator = "{punct= :comment=_SEPR_:}";

// kind is the language's own record kind; double_send adds a SYC_YYY_HLP copy before each record.
struct InstanceCase {
  const char* module;
  const char* voice;
  const char* kind;
  bool double_send;
};

// The third instance that sends twice is bppb; it also adds a sentence end and has a test of its
// own below.
TEST(PpxInstances, EachSendsItsKindAndThreeSendEveryRecordTwice) {
  const InstanceCase cases[] = {
      {"spps", "es1", "SYC_SPA_HLP", false}, {"ippi", "it1", "SYC_ITA_HLP", false},
      {"pppp", "pl1", "SYC_POL_HLP", false}, {"rppr", "ru1", "SYC_RUS_HLP", true},
      {"gppg", "de1", "SYC_GER_HLP", false}, {"etkz", "en1", "SYC_LNGST", false},
      {"fppf", "fr1", "SYC_FRA_HLP", false}, {"pnld", "du1", "SYC_NLD_HLP", true},
  };
  for (const InstanceCase& c : cases) {
    SCOPED_TRACE(c.module);
    const Result result = run_on(c.module, c.voice, words("le chat"));
    ASSERT_TRUE(result.started) << result.log;
    std::vector<std::string> expected;
    for (const char* w : {"le", "chat"}) {
      // The copy comes directly before its record, not after the whole text: rppr gives YYY le,
      // RUS le, YYY chat, RUS chat.
      if (c.double_send) expected.push_back(word_rec(w, "_WORD_", "SYC_YYY_HLP"));
      expected.push_back(word_rec(w, "_WORD_", c.kind));
    }
    EXPECT_EQ(written(result), expected);
  }
  // A word on a voice of another language passes unchanged.
  EXPECT_EQ(written(run_on("spps", "fr1", words("le"))), (std::vector<std::string>{"SYC_PTM_WORD {le}"}));
}

// Two words give seven items: each word twice, the added full stop twice, then one phrase mark.
// For "oui ?" an added stop would bring two more than the five expected.
TEST(PpxInstances, BrazilianEndsEachStretchWithASentenceEnd) {
  const std::string yyy = "SYC_YYY_HLP ";
  const std::string bra = "SYC_BRA_HLP ";
  EXPECT_EQ(written(run_on("bppb", "br1", words("le chat"))),
            (std::vector<std::string>{yyy + "{word=le:comment=_WORD_:}", bra + "{word=le:comment=_WORD_:}",
                                      yyy + "{word=chat:comment=_WORD_:}", bra + "{word=chat:comment=_WORD_:}",
                                      yyy + "{punct=.:eos=yes:}", bra + "{punct=.:eos=yes:}", "SYC_SGM PHR # 1"}));
  // A stretch that ends with a mark gets none.
  EXPECT_EQ(written(run_on("bppb", "br1", words("oui ?"))).size(), 5u);
}

TEST(PpxInstances, BrazilianHoldsAPhraseMarkBehindAStopAfterAnExceptionWithoutCategory) {
  // The mark's type 48 sits in the upper 16 bits and its number 7 in the lower; the text form
  // shows them as "PHR # 7".
  const Item mark{SYC_SGM, (48 << 16) | 7, ""};
  const std::vector<std::string> items =
      written(run_on("bppb", "br1", {word("oui"), except("", "w i", "", "x"), mark, word("fin")}));
  // Gives the index of an item, or items.size() when it is absent.
  auto at = [&](const std::string& item) { return std::find(items.begin(), items.end(), item) - items.begin(); };
  const auto mark_at = at("SYC_SGM PHR # 7");
  // Both assertions guard the indexing below: the mark must be there, with at least two items
  // before it.
  ASSERT_LT(mark_at, static_cast<long>(items.size()));
  ASSERT_GE(mark_at, 2);
  EXPECT_EQ(items[mark_at - 2], "SYC_BRA_HLP {punct=.:eos=yes:}") << "the mark waits behind a full stop";
  EXPECT_EQ(items[mark_at - 1], "SYC_SGM PHR # 2") << "and its phrase mark";
  // A missing exception record would give items.size(), which is not below mark_at, so its absence
  // fails here too.
  EXPECT_LT(at("SYC_BRA_HLP {word=x:xsc=w i:comment=_EXCEPT_:}"), mark_at);
  EXPECT_GT(at("SYC_BRA_HLP {word=fin:comment=_WORD_:}"), mark_at);
}

TEST(PpxInstances, SeparatorRecords) {
  struct Case {
    const char* module;
    const char* voice;
    const char* kind;
    std::vector<bool> after;  // after an item written at once, a held SYC_SIL, an exception, its SYC_NOP
  };
  const Case cases[] = {
      {"spps", "es1", "SYC_SPA_HLP", {true, true, true, true}},
      {"rppr", "ru1", "SYC_RUS_HLP", {true, true, true, true}},
      {"gppg", "de1", "SYC_GER_HLP", {true, true, true, false}},
      {"fppf", "fr1", "SYC_FRA_HLP", {true, true, true, false}},
      {"ippi", "it1", "SYC_ITA_HLP", {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    // The first pause has no text waiting and goes out at once, the second is held behind "a"; the
    // exception at the end brings its own record and an SYC_NOP.
    const Result result = run_on(c.module, c.voice, {sil(1), word("a"), sil(2), except("", "p", "", "b")});
    const std::string separator = std::string(c.kind) + " " + kSeparator;
    std::vector<std::string> expected = {"SYC_SIL 1 ms"};
    if (c.after[0]) expected.push_back(separator);
    // Word and exception records of rppr come twice, its separators once: ten items in all,
    // against eight for spps and five for ippi.
    if (std::string(c.module) == "rppr") expected.push_back(word_rec("a", "_WORD_", "SYC_YYY_HLP"));
    expected.push_back(word_rec("a", "_WORD_", c.kind));
    expected.push_back("SYC_SIL 2 ms");
    if (c.after[1]) expected.push_back(separator);
    if (std::string(c.module) == "rppr") expected.push_back(rec("word=b:xsc=p:comment=_EXCEPT_:", "SYC_YYY_HLP"));
    expected.push_back(rec("word=b:xsc=p:comment=_EXCEPT_:", c.kind));
    if (c.after[2]) expected.push_back(separator);
    // With both flags set, as for spps and rppr, the exception is followed by two separators in a
    // row; gppg and fppf send one.
    if (c.after[3]) expected.push_back(separator);
    EXPECT_EQ(written(result), expected);
  }
}

TEST(PpxInstances, SpanishCutsALongWordWithOneWarning) {
  const Result result = run_on("spps", "es1", {word(std::string(70, 'x'))});
  // 70 letters come out as 63. The log text must match the engine's message letter for letter, its
  // spelling included.
  EXPECT_EQ(records(result), (std::vector<std::string>{"{word=" + std::string(63, 'x') + ":comment=_WORD_:}"}));
  EXPECT_EQ(occurrences(result.log, "MAXCHAR_WORD_LANGUE too small - item truncnated\n"), 1) << result.log;
}

TEST(PpxInstances, FrenchWordsAndExceptions) {
  // Covers an expanded abbreviation, a web reading, a capitalised exception and a word with its
  // comma attached. In the web words, point and arobase keep their lower case through the French
  // hook keeps_web_case(), while Www and Fr get a capital; YORK comes out as York.
  const Result result = run_on("fppf", "fr1", {word("abrev"), word("site"), except("", "j o", "", "YORK"),
                                              word("bonjour,"), except("", "a", "", "b")});
  const std::string kind = "SYC_FRA_HLP";
  EXPECT_EQ(written(result),
            (std::vector<std::string>{
                word_rec("etc.,", "_WORD_", kind), word_rec("chat", "_WORD_", kind), word_rec("av.", "_WORD_", kind),
                word_rec("chat", "_WORD_", kind), word_rec("Www", "_WEB_", kind), word_rec("point", "_WEB_", kind),
                word_rec("arobase", "_WEB_", kind), word_rec("point", "_WEB_", kind), word_rec("Fr", "_WEB_", kind),
                rec("word=York:xsc=j o:comment=_EXCEPT_:", kind), kind + " " + kSeparator,
                word_rec("bonjour", "_WORD_", kind), rec("punct=,:comment=_PUNCT_:", kind),
                rec("word=b:xsc=a:comment=_EXCEPT_:", kind), kind + " " + kSeparator}));
  // Keeping an item twice is reported in the log, so the comparison of records would not show it.
  EXPECT_EQ(result.log.find("SycKeep called twice"), std::string::npos) << result.log;
}

TEST(PpxInstances, GermanLowersCapitalsAndMarksThemInMidSentence) {
  const std::string kind = "SYC_GER_HLP";
  // premier leaves no record of its own. The Haus after it and the one after the full stop carry
  // the plain comment, the Haus in mid-sentence gets "+", and HAUS in full capitals keeps its
  // case.
  EXPECT_EQ(written(run_on("gppg", "de1", words("premier Haus Haus HAUS . Haus"))),
            (std::vector<std::string>{word_rec("haus", "_WORD_", kind), word_rec("haus", "+", kind),
                                      word_rec("HAUS", "_WORD_", kind), rec("punct=.:eos=yes:", kind), "SYC_SGM PHR # 1",
                                      word_rec("haus", "_WORD_", kind)}));
}

TEST(PpxInstances, ItalianSendsNoMaybeAndNoRecords) {
  // Of the three words only oui leaves a record; the Spanish run below shows that peutetre is
  // dropped by the Italian instance and not by the scanner.
  EXPECT_EQ(written(run_on("ippi", "it1", words("peutetre non oui"))),
            (std::vector<std::string>{word_rec("oui", "_WORD_", "SYC_ITA_HLP")}));
  EXPECT_EQ(written(run_on("spps", "es1", words("peutetre"))).size(), 1u) << "other languages send them";
}

}  // namespace

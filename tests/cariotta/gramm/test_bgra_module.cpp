// bgra on engine instances of the bench registry, on a hand-made lexicon of
// five words: the class of each word, the first word looked up when it is
// capitalised, the plural looked up as its singular, the transcription and
// class a helper record or a user exception gives, the items between the
// words, bad records, the lexicon's file and the tables' bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/cariotta/common/brz_script.h"

namespace {

using namespace brz_test;
using kvx::test::Script;

// casa: noun and verb; de: preposition; o: article and pronoun; papel:
// noun; verde: adjective.
const char* const kLexicon =
    "casa 3   \n"
    "de 256   \n"
    "o 24     \n"
    "papel 1  \n"
    "verde 4  \n";

constexpr const char* kVoices =
    "br1 br - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

class BgraModule : public ::testing::Test {
 protected:
  // Runs bgra over the script on a lexicon file of the given text.
  kvx::test::ChainRun run(const Script& script, const std::string& lexicon = kLexicon, const std::string& voice = "br1") {
    const std::string file = dir_.write("lexico", lexicon);
    // The resource entry needs the path of the lexicon, so the lexicon is written first and this
    // file, passed with -r, leads the module to it.
    const std::string resources = dir_.write("rsrc.dsc", "Syc.Cariotta.Gramm.Lexicon: " + file + "\n");
    kvx::test::ChainSetup setup{.modules = "bgra", .voice = voice, .args = {"-r", resources}, .voices = kVoices};
    return kvx::test::RunChain(setup, with_flush(script));
  }
  // Takes the script by value, so the flush is added to a copy and the caller's script can be used
  // again.
  static Script with_flush(Script script) {
    script.push_back(kvx::test::Flush());
    return script;
  }

  kvx::test::TempDir dir_;
};

// Builds the expected record; the third and fourth fields stay empty and zero, so a comparison
// also fails if the module fills them.
Brz word_record(const std::string& word, int klass, const std::string& xsc = "") {
  return {word, xsc, "", 0, klass};
}

TEST_F(BgraModule, AOneWordPhraseIsItsOwnNeighbour) {
  const auto result = run({word("casa")});
  ASSERT_TRUE(result.started) << result.log;
  // 3 (noun and verb) between two neighbours that have 17: a verb.
  EXPECT_EQ(records(result.items), (std::vector<Brz>{word_record("casa", 1)}));
}

TEST_F(BgraModule, ACapitalInMidPhraseIsNotLookedUp) {
  const auto result = run({word("Casa"), word("Verde")});
  ASSERT_TRUE(result.started) << result.log;
  // "Casa" opens the phrase and is looked up: its 3 becomes 1 because no neighbour has a bit of
  // 17, giving class 0. "Verde" is not looked up although the lexicon has "verde"; a capital
  // without bits gets 4096, which is class 12.
  EXPECT_EQ(records(result.items), (std::vector<Brz>{word_record("Casa", 0), word_record("Verde", 12)}));
}

TEST_F(BgraModule, APluralIsLookedUpAsItsSingular) {
  const auto result = run({word("pap\u00e9is"), word("verdes")});
  ASSERT_TRUE(result.started) << result.log;
  // Neither plural is in the lexicon. The first is found as "papel" with bits 1, class 0, and the
  // second as "verde" with bits 4, class 2.
  EXPECT_EQ(records(result.items), (std::vector<Brz>{word_record("pap\u00e9is", 0), word_record("verdes", 2)}));
}

TEST_F(BgraModule, AHelperRecordWithATranscriptionGivesItAndItsTag) {
  // The tag "7" becomes the class as it stands. The tag "99" does not: "verde" keeps its
  // transcription but takes class 2 from its lexicon bits 4. "de" has no tag, and its 256 is bit
  // 8.
  const auto result = run({helper("xis", "SS 'ii ss", "7"), helper("verde", "vv 'ee rr dZ ii", "99"), word("de")});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(records(result.items),
            (std::vector<Brz>{word_record("xis", 7, "SS 'ii ss"), word_record("verde", 2, "vv 'ee rr dZ ii"),
                              word_record("de", 8)}));
}

TEST_F(BgraModule, AUserExceptionGivesItsPhoneticForm) {
  const auto result = run({kvx::test::Except("3", "kk 'aa zz aa", "casa", "casa"), word("verde")});
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<Brz> out = records(result.items);
  ASSERT_EQ(out.size(), 2u);
  // The category "3" of the exception is the class of the record, and its phonetic form is the
  // transcription.
  EXPECT_EQ(out[0], word_record("casa", 3, "kk 'aa zz aa"));
  // The exception is used up by the record made from it and must not also come out as an item of
  // its own.
  EXPECT_EQ(kvx::test::Named(result.items, "SYC_EXCEPT").size(), 0u);
}

TEST_F(BgraModule, KeptItemsStayBetweenTheirWords) {
  // The comma is a helper record with an empty word and only a punctuation field. The phrase mark
  // carries its type in the upper 16 bits and the number 1 in the lower ones.
  const auto result = run({word("casa"), value(SYC_SIL, 100), helper("", "", "", ","), word("verde"),
                           value(SYC_SGM, SYC_SGM_PHR << 16 | 1), word("o")});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(outline(result.items), (std::vector<std::string>{"casa", "SYC_SIL", ",", "verde", "SYC_SGM", "o"}));
  // Index 1 is the comma, since the pause before it is an item but not a record. Class 11 is the
  // bit 2048 of punctuation.
  EXPECT_EQ(records(result.items)[1].klass, 11);  // the comma
}

TEST_F(BgraModule, OtherVoicesPassEverythingUnchanged) {
  const auto result = run({word("casa"), value(SYC_SIL, 100)}, kLexicon, "es1");
  ASSERT_TRUE(result.started) << result.log;
  // The word comes out under its input kind: for this voice no record is built, even though "casa"
  // is in the lexicon.
  EXPECT_EQ(outline(result.items), (std::vector<std::string>{"SYC_PTM_WORD", "SYC_SIL"}));
}

TEST_F(BgraModule, BadWordRecordsAreDroppedAndLongWordsCut) {
  // Three items go in and two records come out: the first, with a size of 100 bytes, is dropped
  // and logged, while the overlong texts, one from a record and one from a word item, are both cut
  // to 50 characters.
  const auto result = run({record("casa", "", 0, 13, 100), record(std::string(80, 'a')), word(std::string(70, 'b'))});
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<Brz> out = records(result.items);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].word, std::string(50, 'a'));
  EXPECT_EQ(out[1].word, std::string(50, 'b'));
  EXPECT_NE(result.log.find("malformed SYC_BRZ_HLP record of 100 bytes"), std::string::npos) << result.log;
  EXPECT_NE(result.log.find("longueur maximale fixee pour un mot, lng = 70"), std::string::npos) << result.log;
}

TEST_F(BgraModule, ALexiconOfUnequalRecordsFailsTheOpen) {
  struct Case {
    const char* name;
    std::string lexicon;
  };
  // In the first case the lines take 7 and 8 bytes, so the size of 15 is not a multiple of the
  // first line's 7. In the second the first line has 72 characters before its newline. An empty
  // file has no first line to take a record size from.
  const Case cases[] = {
      {"a size that is not a whole number of records", "casa 3\nde 2560\n"},
      {"a first line over 63 bytes", std::string(70, 'a') + " 1\n"},
      {"an empty file", ""},
  };
  for (const Case& c : cases) {
    const auto result = run({word("casa")}, c.lexicon);
    EXPECT_FALSE(result.started) << c.name;
    EXPECT_NE(result.log.find("cannot load grammatical lexicon from"), std::string::npos) << c.name << result.log;
  }
}

TEST_F(BgraModule, AMissingLexiconFailsTheOpen) {
  const std::string resources = dir_.write("rsrc.dsc", "Syc.Cariotta.Gramm.Lexicon: nowhere/lexico\n");
  // The chain is built directly, since run() would write a lexicon that exists. The message
  // differs from that of a bad file: "cannot find" here, "cannot load" there.
  kvx::test::ModuleChain chain({.modules = "bgra", .voice = "br1", .args = {"-r", resources}, .voices = kVoices});
  EXPECT_FALSE(chain.Init());
  EXPECT_NE(chain.Log().find("cannot find \"nowhere/lexico\" (grammatical lexicon)"), std::string::npos) << chain.Log();
}

// A feeder writes at most 1799 items a turn (the ring between two tasks):
// 850 words with a transcription take 1700 positions, and 1300 pauses 1300
// kept items.
TEST_F(BgraModule, ALongPhraseIsEmittedBeforeItsTablesOverflow) {
  Script positions;
  for (int i = 0; i < 850; ++i) positions.push_back(helper("casa", "kk 'aa zz aa"));
  auto result = run(positions);
  ASSERT_TRUE(result.started) << result.log;
  // The count shows that no word is lost or sent twice where the phrase is split, and the loop
  // below that each keeps its transcription.
  EXPECT_EQ(records(result.items).size(), 850u);
  for (const Brz& r : records(result.items)) ASSERT_EQ(r.xsc, "kk 'aa zz aa");

  Script kept;
  std::vector<std::string> expected;
  for (int i = 0; i < 1300; ++i) {
    kept.push_back(value(SYC_SIL, i));
    expected.push_back("SYC_SIL");
    // True for 0, 13 and so on up to 1287, so 100 words lie among the pauses, 1400 items in all.
    // The expected outline is built in step, which makes the comparison check the order across a
    // split as well.
    if (i % 13 == 0) {
      kept.push_back(word("casa"));
      expected.push_back("casa");
    }
  }
  result = run(kept);
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(outline(result.items), expected);
  EXPECT_EQ(kvx::test::Named(result.items, "SYC_SIL").size(), 1300u);
  // Each pause carries its index as its value, so 1299 in the last place shows that the end of the
  // script came through.
  EXPECT_EQ(kvx::test::Named(result.items, "SYC_SIL")[1299], "SYC_SIL 1299 ms");
}

TEST_F(BgraModule, InterruptsDropThePhraseAndTellTheVoice) {
  const std::string file = dir_.write("lexico", kLexicon);
  const std::string resources = dir_.write("rsrc.dsc", "Syc.Cariotta.Gramm.Lexicon: " + file + "\n");
  kvx::test::ModuleChain chain({.modules = "bgra", .voice = "br1", .args = {"-r", resources}, .voices = kVoices});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  EXPECT_EQ(chain.Interrupt(0, SYC_INT_CLEAR, nullptr), 1);
  // The index of the voice in kVoices, counted from 0: 1 is es1.
  int32_t spanish = 1;
  EXPECT_EQ(chain.Interrupt(0, SYC_INT_RESET, &spanish), 0);
  EXPECT_EQ(chain.Interrupt(0, SYC_INT_PARAM, nullptr), 0);
  const std::vector<std::string> items = chain.Run(with_flush({word("casa")}));
  // The reset took effect before the run, so "casa" passes as a plain word item and no record is
  // made.
  EXPECT_EQ(records(items).size(), 0u);  // the channel now speaks Spanish
}

}  // namespace

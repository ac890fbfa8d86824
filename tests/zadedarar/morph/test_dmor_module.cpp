// dmor on an engine instance with the test morphology (data/fixture): the
// pre-processor's tokens joined into words and separators, the sentence
// buffering and its flush points, given transcriptions and exceptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/yyy_cell/hlp_record.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/temp_dir.h"
#include "tests/zadedarar/morph/mor_engine.h"
#include "zadedarar/morph/mor_context.h"

namespace {

using kvx::test::Except;
using kvx::test::Flush;
using kvx::test::Script;
using kvx::test::ScriptItem;

// Plays scripts of items through a chain with dmor as its one module and compares the compact text
// of what comes out. Helper packs Fields into a German helper record, with Word and Punct as short
// forms, while Mark makes a SYC_SGM value. Run sends a script through RunChain, drops the end item
// and stores the log in log_, so Said and Count speak of the latest Run. Tests that need the
// module's own data, its interrupts or a failed start bypass Run and use Setup directly.
struct Fields {
  std::string word;
  std::string punct;
  std::string comment;
  std::string xsc;
  std::string tag;
};

// A helper record of the German pre-processor.
ScriptItem Helper(const Fields& f) {
  LngHlpRecord record;
  HlpRecordWriter writer(&record, true);
  // Empty fields are left out of the record, so a Punct record has no word field at all.
  if (!f.word.empty()) writer.add(HLP_WORD, f.word.c_str());
  if (!f.punct.empty()) writer.add(HLP_PUNCT, f.punct.c_str());
  if (!f.tag.empty()) writer.add(HLP_TAG, f.tag.c_str());
  if (!f.xsc.empty()) writer.add(HLP_XSC, f.xsc.c_str());
  if (!f.comment.empty()) writer.add(HLP_COMMENT, f.comment.c_str());
  // The payload ends where the writer stopped, not at the end of the whole record structure.
  return {SYC_GER_HLP, 0, std::string(reinterpret_cast<const char*>(&record), writer.item_length())};
}
ScriptItem Word(const std::string& w, const std::string& comment = "") { return Helper({w, "", comment, "", ""}); }
ScriptItem Punct(const std::string& p) { return Helper({"", p, "", "", ""}); }
// The unit sits in the high 16 bits and 1 in the low ones: Mark(48) is 48 * 65536 + 1, and its
// text ends in "# 1".
ScriptItem Mark(int unit) { return kvx::test::Value(SYC_SGM, unit << 16 | 1); }

class DmorModule : public ::testing::Test {
 protected:
  kvx::test::ChainSetup Setup() const {
    return kvx::test::ChainSetup{"dmor", "de1", "", {"-r", rsrc_}};
  }
  // The items dmor wrote, compact, without the end item.
  std::vector<std::string> Run(const Script& script) {
    const kvx::test::ChainRun run = kvx::test::RunChain(Setup(), script);
    EXPECT_TRUE(run.started) << run.log;
    log_ = run.log;
    std::vector<std::string> out;
    for (const std::string& item : run.items) {
      // rfind from position 0 can match at the start alone, so this is a prefix test.
      if (item.rfind("SYC_FIN", 0) != 0) out.push_back(item);
    }
    return out;
  }
  bool Said(const std::string& piece) const { return log_.find(piece) != std::string::npos; }
  int Count(const std::string& piece) const {
    int n = 0;
    // The search goes on one character after the last hit, so overlapping hits would count too.
    for (size_t at = log_.find(piece); at != std::string::npos; at = log_.find(piece, at + 1)) ++n;
    return n;
  }

  // Must stay declared before rsrc_, whose initialiser writes into this directory.
  kvx::test::TempDir dir_;
  std::string rsrc_ = dir_.write("rsrc.dsc", kvx::test::mor_resources(kvx::test::kMorFixture));
  std::string log_;
};

const std::string kSep = "SYC_ALL_MOR_SEPR { }";
std::string MorWord(const std::string& text) { return "SYC_ALL_MOR_WORD {" + text + "}"; }

TEST_F(DmorModule, WordsAreAnalysedAndFollowedByABlank) {
  EXPECT_EQ(Run({Word("dach"), Word("da"), Flush()}),
            (std::vector<std::string>{MorWord("dach N"), kSep, MorWord("da %F"), kSep, "SYC_FLUSH 0"}))
      << log_;
}

TEST_F(DmorModule, PartsJoinedByAnUnderscoreAreAnalysedOnce) {
  // The capital is folded and the lone "_" is dropped, so three tokens give the same result as the
  // single word "haustuer".
  EXPECT_EQ(Run({Word("Haus"), Word("_"), Word("tuer"), Flush()}),
            (std::vector<std::string>{MorWord("hAUstUer N"), kSep, "SYC_FLUSH 0"}))
      << log_;
  // A token that starts with "_" and goes on keeps its "_".
  EXPECT_EQ(Run({Word("haus"), Word("_tuer"), Flush()}),
            (std::vector<std::string>{MorWord("hAUstUer N"), kSep, "SYC_FLUSH 0"}))
      << log_;
}

TEST_F(DmorModule, APlusTokenOrCommentPrefersNouns) {
  // The "+" token acts on the word before it and gives no item of its own; a category that starts
  // with "%" stays, as in "kopf %N".
  EXPECT_EQ(Run({Word("dach"), Word("+"), Word("kopf", "+"), Flush()}),
            (std::vector<std::string>{MorWord("dach +"), kSep, MorWord("kopf %N"), kSep, "SYC_FLUSH 0"}))
      << log_;
}

// An ellipsis (three full stops or more) is a comma's pause; two full stops
// stay as they are.
TEST_F(DmorModule, Punctuation) {
  // Unlike a word, a punctuation item has no blank separator after it.
  EXPECT_EQ(Run({Punct("?"), Punct("..."), Punct("("), Punct("-"), Punct("/"), Punct("...."), Punct(".."), Flush()}),
            (std::vector<std::string>{MorWord("?"), MorWord(","), MorWord(","), MorWord(","), MorWord(","),
                                      MorWord(".."), "SYC_FLUSH 0"}))
      << log_;
}

TEST_F(DmorModule, FlushPoints) {
  const std::vector<std::string> phrase = Run({Word("dach"), Mark(48), Word("dach"), Flush()});
  EXPECT_EQ(phrase, (std::vector<std::string>{MorWord("dach N"), kSep, "SYC_SGM PHR # 1", MorWord("dach N"), kSep,
                                              "SYC_FLUSH 0"}))
      << log_;
  // For unit 20 the test checks the place of the mark, not its full text: word, blank, mark, word,
  // blank, flush make six items.
  const std::vector<std::string> word = Run({Word("dach"), Mark(20), Word("dach"), Flush()});
  ASSERT_EQ(word.size(), 6u) << log_;
  EXPECT_EQ(word[0], MorWord("dach N"));
  EXPECT_EQ(word[2].rfind("SYC_SGM", 0), 0u) << word[2];
  EXPECT_EQ(word[5], "SYC_FLUSH 0");
}

// The forced cut is a phrase mark, a flush point for dpar and dpro: the
// text has one SYC_FLUSH, its own, which tells the client it is done.
TEST_F(DmorModule, FiveHundredAndOneWordsForceAPhraseCut) {
  Script script(501, Word("dach"));
  script.push_back(Flush());
  const std::vector<std::string> out = Run(script);
  // 501 words with their blanks fill items 0 to 1001; the 501st word is item 1000, so the cut
  // follows it at 1002 and the text's own flush is 1003.
  ASSERT_EQ(out.size(), 1002u + 2u) << log_;
  EXPECT_EQ(out[1000], MorWord("dach N"));
  EXPECT_EQ(out[1002], "SYC_SGM PHR # 0");
  EXPECT_EQ(out[1003], "SYC_FLUSH 0");
}

TEST_F(DmorModule, LongWordsAreSplit) {
  Run({Word(std::string(300, 'a')), Flush()});
  EXPECT_EQ(Count("very long input word has been split"), 1) << log_;
  // The quotes pin the whole piece: 'a' below is a remainder of one letter, not the tail of a
  // longer one.
  EXPECT_TRUE(Said("word '" + std::string(149, 'a') + "' cannot")) << log_;
  EXPECT_TRUE(Said("word 'a' cannot")) << log_;
  // This Run replaces log_, so the counts below start afresh. The joined tokens have 100 + 99 + 99
  // = 298 letters without their "_"; two splits leave three pieces, the last check finding one of
  // two letters.
  Run({Word(std::string(100, 'a')), Word("_" + std::string(99, 'a')), Word("_" + std::string(99, 'a')), Flush()});
  EXPECT_EQ(Count("very long input word has been split"), 2) << log_;
  EXPECT_EQ(Count("cannot be analyzed"), 3) << log_;
  EXPECT_TRUE(Said("' cannot be analyzed")) << log_;
  EXPECT_TRUE(Said("word 'aa' cannot")) << log_;
}

TEST_F(DmorModule, GivenTranscriptionsAndExceptions) {
  // A given transcription passes unanalysed, followed by its tag and a blank; of "x$+" the part
  // after "$" is written, and an empty tag leaves just the blank. The last exception has "dach" in
  // place of a transcription, so it is analysed with "+" and gets no closing blank.
  EXPECT_EQ(Run({Helper({"wort", "", "", "v^Ort", "%A"}), Except("%A", "ab", "", "w"), Except("x$+", "ab", "", "w"),
                 Except("", "ab", "", "w"), Except("+", "", "dach", "w"), Flush()}),
            (std::vector<std::string>{MorWord("v^Ort %A "), kSep, MorWord("ab %A "), kSep, MorWord("ab + "), kSep,
                                      MorWord("ab "), kSep, MorWord("dach +"), kSep, "SYC_FLUSH 0"}))
      << log_;
}

TEST_F(DmorModule, WithoutBufferingEveryItemPasses) {
  kvx::test::ModuleChain chain(Setup());
  ASSERT_TRUE(chain.Init()) << chain.Log();
  // The flag lives in the module's own data, which exists after Init; hence a chain held open here
  // instead of Run.
  static_cast<MorContext*>(chain.Data(0))->buffer.buffering = false;
  const std::vector<std::string> out = chain.Run({Word("dach"), Flush()});
  ASSERT_GE(out.size(), 2u) << chain.Log();
  // The helper record comes out under its own kind, not turned into a SYC_ALL_MOR_WORD.
  EXPECT_EQ(out[0].rfind("SYC_GER_HLP", 0), 0u) << out[0];
}

TEST_F(DmorModule, ClearIsTaken) {
  kvx::test::ModuleChain chain(Setup());
  ASSERT_TRUE(chain.Init()) << chain.Log();
  // The return value tells the two apart: 1 for clear, 0 for reset.
  EXPECT_EQ(chain.Interrupt(0, SYC_INT_CLEAR, nullptr), 1);
  EXPECT_EQ(chain.Interrupt(0, SYC_INT_RESET, nullptr), 0);
}

TEST_F(DmorModule, WithoutItsFilesTheChannelDoesNotStart) {
  // Setup reads rsrc_ when it is called, so the new resource file has to be written before
  // RunChain. Run would not do here, as it expects the chain to start.
  rsrc_ = dir_.write("rsrc.dsc", "Syc.ZadedarAR.Morph.GTwolLex: missing.lex\n");
  const kvx::test::ChainRun run = kvx::test::RunChain(Setup(), {Flush()});
  EXPECT_FALSE(run.started);
  EXPECT_NE(run.log.find("*** cannot find graphemic two-level lexicon 'missing.lex'"), std::string::npos) << run.log;
}

}  // namespace

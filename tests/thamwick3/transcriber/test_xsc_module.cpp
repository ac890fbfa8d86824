// The transcriber module on an engine: blocks transcribed in stream order
// and written twice (kind 84, then 19), the dialect of the voice in force,
// the open's failures, the block step's messages and interrupts.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/thamwick3/tagger/module_bench.h"
#include "tests/thamwick3/transcriber/transcriber_fixture.h"
#include "thamwick3/transcriber/xsc_module.h"

namespace {

using Bench = tagtest::ModuleBench<XscStock>;

// The marks under which out() prints each item kind. They are built from the constants, so the
// expected texts below follow a change of numbering.
const std::string kFlush = "#" + std::to_string(SYC_FLUSH);
const std::string kSil = "#" + std::to_string(SYC_SIL);
const std::string kVox = "#" + std::to_string(SYC_VOX);
const std::string k84 = "#" + std::to_string(SYC_YYY_HLP);

// A British voice (0, the start voice) and an American one (1).
class XscModule : public xsctest::TranscriberData {
 protected:
  void SetUp() override {
    // The position in this list is the voice number that SYC_VOX items and SYC_INT_RESET carry: 0
    // selects British, 1 American.
    m = std::make_unique<Bench>(exsc_module_desc(), root(), std::vector<int>{LEXICON_BRITISH, LEXICON_AMERICAN});
  }
  // One test destroys m itself; resetting an empty unique_ptr again does nothing.
  void TearDown() override { m.reset(); }
  // A word record carries its text in the first field and its tag in the third. Punctuation
  // records leave the first field empty and use the second, so they are built by hand in the
  // tests.
  void tagged(const std::string& word, const std::string& tag) { m->helper({word, "", tag, "", ""}); }
  std::unique_ptr<Bench> m;
};

TEST_F(XscModule, BlocksLeaveTranscribedTwiceInStreamOrder) {
  ASSERT_EQ(m->open(), 1) << m->te.messages();
  tagged("The", "DT");
  m->item(SYC_SIL, 5);
  tagged("dog's", "NN");
  tagged("sister-in-law", "NN");
  m->helper({"", ".", ".", "", ""});
  m->helper({"cat", "", "NN", "", ""}, "k a t * s");  // a user exception keeps its transcription
  m->item(SYC_FLUSH);
  m->run();
  // A transcription is printed in braces after the tag. The full stop has no word, so it leaves as
  // "./." without braces, and the silence keeps its place between The and dog's. The two joins in
  // sister-in-law appear as "|", where a word with a single join has "+".
  EXPECT_EQ(m->out(), k84 + " The/DT{dh @} " + kSil + " " + k84 + " dog's/NN{d o g * s} " + k84 +
                          " sister-in-law/NN{s i * . s t @ | i n * | l oo *} " + k84 + " ./. " + k84 +
                          " cat/NN{k a t * s} " + kFlush);
}

TEST_F(XscModule, TheVoiceInForceChoosesTheDialect) {
  ASSERT_EQ(m->open(), 1) << m->te.messages();
  // No voice item comes before this word, so it takes the start voice 0 and gets the British "aa".
  tagged("tomato", "NN");
  m->helper({"", ".", ".", "", ""});
  m->item(SYC_VOX, 1);
  tagged("tomato", "NN");
  m->item(SYC_VOX, 0);
  tagged("tomato", "NN");
  // Everything is queued before run(), so a voice item has to take effect when the stream reaches
  // it. If the last voice queued counted for the whole block, the middle tomato would come out
  // British as well.
  m->item(SYC_FLUSH);
  m->run();
  EXPECT_EQ(m->out(), k84 + " tomato/NN{t @ . m aa * . t ou} " + k84 + " ./. " + kVox + " " + k84 +
                          " tomato/NN{t @ . m ei * . t ou} " + kVox + " " + k84 + " tomato/NN{t @ . m aa * . t ou} " +
                          kFlush);
}

TEST_F(XscModule, WordsWithoutTextOrTooLongPassWithoutTranscription) {
  ASSERT_EQ(m->open(), 1) << m->te.messages();
  std::string long_word;
  // 150 times "ba" makes a word of 300 characters, which is enough to exceed the transcription's
  // maximum length.
  for (int i = 0; i < 150; ++i) long_word += "ba";
  // The word consists of separators alone, so it has no part to look up and its transcription is
  // empty.
  tagged("--", "NN");
  tagged(long_word, "NN");
  m->item(SYC_FLUSH);
  m->run();
  // Neither failure stops the block: both records leave in order with their tags, just without
  // braces.
  EXPECT_EQ(m->out(), k84 + " --/NN " + k84 + " " + long_word + "/NN " + kFlush);
  const std::string log = m->te.messages();
  EXPECT_NE(log.find("thamwick3/transcriber/syc_xsc"), std::string::npos) << log;
  // The pattern starts at the "): " that closes the source position, so the test does not depend
  // on the number inside the parentheses.
  EXPECT_NE(log.find("): failed to transcribe \"--\"\n"), std::string::npos) << log;
  EXPECT_NE(log.find("): maximum transciption length exceeded for \"" + long_word + "\"\n"), std::string::npos)
      << log;
}

TEST_F(XscModule, VerboseTracesEveryTranscription) {
  ASSERT_EQ(m->open({"-v"}), 1) << m->te.messages();
  tagged("dog", "NN");
  tagged("glorp", "NN");
  m->item(SYC_FLUSH);
  m->run();
  const std::string log = m->te.messages();
  // The newline in the pattern pins the whole transcription for a lexicon word.
  EXPECT_NE(log.find("Dictionary dog d o g *\n"), std::string::npos) << log;
  // The match stops after the word, because the phonemes that follow come from the rule file and
  // are not fixed here.
  EXPECT_NE(log.find("NRL rules glorp "), std::string::npos) << log;
}

TEST_F(XscModule, OpenReportsWhatItLoads) {
  ASSERT_EQ(m->open(), 1) << m->te.messages();
  const std::string log = m->te.messages();
  EXPECT_NE(log.find("Module exsc, Acces and global loads :\n\ttranscription lexicon:\t"), std::string::npos) << log;
  EXPECT_NE(log.find("\ttranscription rules:\t"), std::string::npos) << log;
  // The root in front of this path differs between runs, so the test compares the end of the path.
  EXPECT_NE(log.find("/english/data/total.all\n"), std::string::npos) << log;
}

// Two transcribers on two engines read one copy of the rule tables and of
// the matcher's index over them; each keeps its own working storage. The
// tables stay while one of them is open.
TEST_F(XscModule, TwoEnginesShareTheRuleTables) {
  ASSERT_EQ(m->open(), 1) << m->te.messages();
  Bench other(exsc_module_desc(), root(), std::vector<int>{LEXICON_BRITISH});
  ASSERT_EQ(other.open(), 1) << other.te.messages();
  // These references point into the stocks of the two benches; mine must not be read once m is
  // reset.
  const XscRuleContext& mine = m->stock()->policy.rules;
  const XscRuleContext& theirs = other.stock()->policy.rules;
  EXPECT_EQ(mine.rules.table, theirs.rules.table);
  EXPECT_EQ(mine.index.get(), theirs.index.get());
  EXPECT_NE(mine.lattice_storage.get(), theirs.lattice_storage.get());
  // The users of a table are counted under its file path, so this string has to name the file as
  // the module opened it.
  const std::string rules = data_dir() + "/trans_rules";
  EXPECT_EQ(SycBuiltTableUsers(rules.c_str()), 2);

  // Destroying the first bench takes the count from 2 to 1, and the second engine must still
  // transcribe afterwards.
  m.reset();
  EXPECT_EQ(SycBuiltTableUsers(rules.c_str()), 1);
  other.helper({"dog's", "", "NN", "", ""});
  other.item(SYC_FLUSH);
  other.run();
  EXPECT_EQ(other.out(), k84 + " dog's/NN{d o g * s} " + kFlush);
}

TEST_F(XscModule, InterruptsDropTheBlockAndMaySwitchTheVoice) {
  ASSERT_EQ(m->open(), 1) << m->te.messages();
  tagged("dog", "NN");
  m->item(SYC_SIL, 3);
  // A few turns without a flush, in place of run(), so the interrupt arrives before the block is
  // finished.
  m->turns(2);
  EXPECT_EQ(m->row().intr(m->member, SYC_INT_CLEAR, nullptr), 1);
  EXPECT_EQ(m->stock()->count(), 0);
  EXPECT_EQ(m->stock()->pending_count(), 0);
  // The reset interrupt takes a pointer to a voice number; 1 is the second entry of the fixture's
  // list.
  int32_t american = 1;
  EXPECT_EQ(m->row().intr(m->member, SYC_INT_RESET, &american), 1);
  EXPECT_EQ(m->stock()->head.currentDialect, LEXICON_AMERICAN);
  // An interrupt that is not handled returns 0, where the two above returned 1.
  EXPECT_EQ(m->row().intr(m->member, 3, nullptr), 0);
  tagged("tomato", "NN");
  m->item(SYC_FLUSH);
  m->run();
  // Neither dog nor the silence comes out, and the "ei" shows that the dialect set by the reset
  // holds without any SYC_VOX item.
  EXPECT_EQ(m->out(), k84 + " tomato/NN{t @ . m ei * . t ou} " + kFlush);
}

}  // namespace

// The open's failures: a data root that lacks one of the files.
class XscOpenFailure : public xsctest::TranscriberData {
 protected:
  // Opens the module on a copy of the data root without the named file;
  // its result, the messages in *log.
  int open_without(const std::string& file, std::string* log) {
    // Declared before the bench, so it is destroyed after it and the files exist until the module
    // has closed.
    const kvx::test::TempDir copy;
    const std::string dir = copy.path().string() + "/english/data";
    std::filesystem::create_directories(dir);
    for (const auto& entry : std::filesystem::directory_iterator(data_dir())) {
      if (entry.path().filename() != file) std::filesystem::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
    }
    Bench bench(exsc_module_desc(), copy.path().string());
    // The result and the messages are both taken while the bench is alive, since it ends with this
    // function.
    const int opened = bench.open();
    *log = bench.te.messages();
    return opened;
  }
};

TEST_F(XscOpenFailure, EachMissingFileKeepsTheChannelClosed) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"lexicon_range.all", "): cannot find \"lexicon_range.all\" (transcription lexicon)\n"},
      {"trans_rules", "): cannot find \"trans_rules\" (transcription rules)\n"},
      {"total.all", "): cannot get \"total.all\" for Main Lexicon.\n"},
      {"adr_fin_groupe.all", "): cannot get \"adr_fin_groupe.all\" for Main Lexicon.\n"},
      {"offset_fin_grp.all", "): cannot get \"offset_fin_grp.all\" for Main Lexicon.\n"},
  };
  for (const auto& c : cases) {
    std::string log;
    EXPECT_EQ(open_without(c.file, &log), 0) << c.file;
    // The leading newline requires the message to start a line of its own.
    EXPECT_NE(log.find(std::string("\nthamwick3/transcriber/syc_xsc (")), std::string::npos) << log;
    EXPECT_NE(log.find(c.message), std::string::npos) << c.file << "\n" << log;
  }
}

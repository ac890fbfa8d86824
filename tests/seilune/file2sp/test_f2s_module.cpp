// file2sp on engine instances of the bench: opening with its options and
// table files, passing items through for other voices, the coding items,
// and the output of sentences read from text items (each word transcribed
// into one phone item, the sentence end marked "Z") with the items met
// in the text at their place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "seilune/file2sp/f2s_context.h"
#include "tests/bench/engine_bench.h"

namespace {

using kvx::test::ChainRun;
using kvx::test::ChainSetup;
using kvx::test::Flush;
using kvx::test::Script;
using kvx::test::Text;
using kvx::test::Value;
using Lines = std::vector<std::string>;

const Lines kCodings = {"SYC_LANG Francais", "SYC_C_PRO Prosodie de dialogue",
                        "SYC_C_PHO Code phonetique standard"};

Lines with_codings(const Lines& rest) {
  Lines all = kCodings;
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

std::string joined(const Lines& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

class F2sModule : public ::testing::Test {
 protected:
  void SetUp() override { setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1); }
  void TearDown() override { unsetenv("KORVEX_DATA_ROOT"); }

  static ChainRun Run(const Script& script, const std::string& voice = "fr1", const std::string& options = "") {
    ChainSetup setup;
    setup.modules = "file2sp";
    setup.voice = voice;
    setup.options = options;
    return kvx::test::RunChain(setup, script);
  }
  static Lines Written(const Script& script, const std::string& voice = "fr1") {
    const ChainRun run = Run(script, voice);
    EXPECT_TRUE(run.started) << run.log;
    return kvx::test::Written(run.items);
  }
};

// A text that ends without a sentence end is read as a sentence that goes
// on: its end is a continuation (mark 1, a pause of 390 ms and a group mark).
TEST_F(F2sModule, ASentenceGivesOnePhoneItemPerMarkedWordAndItsEndMark) {
  const Lines items = Written({Text("Bonjour le monde.\n"), Flush()});
  EXPECT_EQ(items, with_codings({"SYC_PRO BON\"JOU\"R,66", "SYC_PRO LEU\",29", "SYC_PRO MON\"D,1,390",
                                 "SYC_SGM GRS # 1"}))
      << joined(items);
}

// Dix before a vowel keeps its z in the numbers it begins: dix-huit,
// dix-neuf and their ordinals are one word each ([dizɥitjɛm], [diznœvjɛm]).
TEST_F(F2sModule, DixKeepsItsZBeforeHuitAndNeufAndTheirOrdinals) {
  ChainSetup setup;
  setup.modules = "fppf ftag file2sp";
  const ChainRun run =
      kvx::test::RunChain(setup, {Text(kvx::test::Cp1252("Le dix-huitième et le dix-neuvième ont dix-huit ans.\n")), Flush()});
  ASSERT_TRUE(run.started) << run.log;
  const std::string all = joined(kvx::test::Written(run.items));
  EXPECT_NE(all.find("SYC_PRO DIZUI\"TYAI\"M,"), std::string::npos) << all;
  EXPECT_NE(all.find("SYC_PRO DIZNOE\"VYAI\"M,"), std::string::npos) << all;
  EXPECT_NE(all.find("SYC_PRO DIZUI\"T,"), std::string::npos) << all;
}

// "Trente et une", "quarante et un" ... are one word each, as vingt et un
// is: no pause before their et.
TEST_F(F2sModule, TheTensAndEtUnAreOneWord) {
  ChainSetup setup;
  setup.modules = "fppf ftag file2sp";
  const ChainRun run = kvx::test::RunChain(
      setup, {Text("Il y a 31 personnes, quarante et un ans et soixante et une tables.\n"), Flush()});
  ASSERT_TRUE(run.started) << run.log;
  const std::string all = joined(kvx::test::Written(run.items));
  EXPECT_NE(all.find("SYC_PRO TRAN\"TEI\"UN,"), std::string::npos) << all;
  EXPECT_NE(all.find("SYC_PRO KARAN\"TEI\"UN\","), std::string::npos) << all;
  EXPECT_NE(all.find("SYC_PRO SWASAN\"TEI\"UN,"), std::string::npos) << all;
}

TEST_F(F2sModule, ItemsMetInsideASentenceLeaveAtTheirPlace) {
  const Lines items = Written({Text("le chat "), Value(SYC_NOTIF, 7), Text("dort.\n"), Flush()});
  ASSERT_EQ(items.size(), 8u) << joined(items);
  EXPECT_EQ(items[4], "SYC_PRO CH\"A,43");
  EXPECT_EQ(items[5].substr(0, 9), "SYC_NOTIF");
  EXPECT_EQ(items[6], "SYC_PRO DOR,1,390");
}

// A word that takes the next one (the idiom "parce que") or several words
// read from one token (a number) must not shift the items that follow.
TEST_F(F2sModule, ItemsStayAtTheirPlaceAfterAWordTakingTwoTokensOrATokenGivingSeveralWords) {
  struct Case {
    const char* before;
    const char* after;
    const char* phonesBefore;
  };
  const Case cases[] = {
      {"il part parce que la nuit ", "tombe.\n", "SYC_PRO NUI\"I,-1"},
      {"il a 21 ", "ans.\n", "SYC_PRO VIN\"TEI\"UN\",70"},
  };
  for (const Case& c : cases) {
    const Lines items = Written({Text(c.before), Value(SYC_NOTIF, 7), Text(c.after), Flush()});
    size_t notif = 0;
    while (notif < items.size() && items[notif].rfind("SYC_NOTIF", 0) != 0) ++notif;
    ASSERT_TRUE(notif > 0 && notif + 1 < items.size()) << joined(items);
    EXPECT_EQ(items[notif - 1], c.phonesBefore) << joined(items);
    EXPECT_EQ(items[notif + 1].rfind("SYC_PRO ", 0), 0u) << joined(items);
  }
}

TEST_F(F2sModule, AnExceptionsPhonesReplaceItsWordsAndTextWithoutEndIsOneSentence) {
  const ChainRun run =
      Run({Text("il dit "), kvx::test::Except("NOM", "k\"o\"r", "", "korvex"), Text(" ici"), Value(SYC_FIN, 0)});
  const Lines items = kvx::test::Written(run.items);
  ASSERT_GE(items.size(), 6u) << joined(run.items) << run.log;
  EXPECT_EQ(Lines(items.begin() + 3, items.end()),
            (Lines{"SYC_PRO IL,6", "SYC_PRO DI,64", "SYC_PRO k\"o\"r,64", "SYC_PRO ISI,44,350", "SYC_SGM GRS # 1"}))
      << joined(items);
}

// Option B: each word's tokens and phones as one text item instead of its
// phone item; the tokens leave in code page 1252 (à, 0x85 in the text read
// as code page 437, is 0xE0), the words read from one token ("21") share
// one item, and the items met in the text keep their place.
TEST_F(F2sModule, OptionBWritesTheWordsAndTheirPhonesAsText) {
  const ChainRun run = Run({Text("le chat "), Value(SYC_NOTIF, 7), Text("\x85 21 ans.\n"), Flush()}, "fr1", "-B");
  ASSERT_TRUE(run.started) << run.log;
  const Lines items = kvx::test::Written(run.items);
  EXPECT_TRUE(kvx::test::Named(items, "SYC_PRO").empty()) << joined(items);
  ASSERT_EQ(items.size(), 9u) << joined(items);
  EXPECT_EQ(Lines(items.begin() + 3, items.end()),
            (Lines{"SYC_GRAPHON {le : LEU\"}", "SYC_GRAPHON {chat : CH\"A}", items[5], "SYC_GRAPHON {\xe0 : A}",
                   "SYC_GRAPHON {21 : VIN\"TEI\"UN\"}", "SYC_GRAPHON {ans : NAN\"}"}))
      << joined(items);
  EXPECT_EQ(items[5].rfind("SYC_NOTIF", 0), 0u) << joined(items);
}

// A reset gives back the voice it resolved: a negative index becomes the
// channel's voice.
TEST_F(F2sModule, AResetWritesTheResolvedVoiceBack) {
  ChainSetup setup;
  setup.modules = "file2sp";
  kvx::test::ModuleChain chain(setup);
  ASSERT_TRUE(chain.Init()) << chain.Log();
  const auto* context = static_cast<const F2sContext*>(chain.Data(0));
  ASSERT_NE(context, nullptr);
  int32_t voice = -1;
  EXPECT_EQ(chain.Interrupt(0, SYC_INT_RESET, &voice), 1);
  EXPECT_EQ(voice, context->voice);
  EXPECT_GE(voice, 0);
  EXPECT_EQ(context->active, 1u);
}

TEST_F(F2sModule, AWordLongerThanWhatIsReadAtOnceIsCutNotWaitedFor) {
  const ChainRun run = Run({Text(std::string(200, 'a') + " " + std::string(80, 'b') + " fin.\n"), Flush()});
  ASSERT_TRUE(run.started) << run.log;
  EXPECT_GE(kvx::test::Named(run.items, "SYC_PRO").size(), 2u) << joined(run.items);
}

TEST_F(F2sModule, DiacriticItemsNeverLeaveAndAnEndOfZeroIsPassedOn) {
  const ChainRun run = Run({Value(SYC_DIACR, 1), Text("oui."), Value(SYC_FIN, 0)});
  ASSERT_TRUE(run.started) << run.log;
  EXPECT_TRUE(kvx::test::Named(run.items, "SYC_DIACR").empty()) << joined(run.items);
  EXPECT_EQ(kvx::test::Named(run.items, "SYC_FIN ERR (0x0)").size(), 1u) << joined(run.items);
}

TEST_F(F2sModule, AnotherVoicePassesEveryItemThrough) {
  const Lines items = Written({Text("Hello."), Value(SYC_NOTIF, 5), Value(SYC_VOX, 0), Flush()}, "en1");
  ASSERT_EQ(items.size(), 3u) << joined(items);
  EXPECT_EQ(items[0], "SYC_TXT {Hello.}");
  EXPECT_EQ(items[1].substr(0, 9), "SYC_NOTIF");
  EXPECT_EQ(items[2], "SYC_VOX fr1");  // a voice the channel does not use: still passing
}

TEST_F(F2sModule, OpenOptionsOfTheVariant) {
  struct Case {
    const char* options;
    bool opens;
  } cases[] = {{"-X CH", true}, {"-x mx", true}, {"-X fr", true}, {"-X zz", false}, {"-G -", true}};
  for (const Case& c : cases) {
    const ChainRun run = Run({Flush()}, "fr1", c.options);
    EXPECT_EQ(run.started, c.opens) << c.options << "\n" << run.log;
    if (!c.opens) {
      EXPECT_NE(run.log.find("-x zz: Valeur d'option inconnue"), std::string::npos) << run.log;
    }
  }
}

TEST_F(F2sModule, ParameterPairs) {
  ChainSetup setup;
  setup.modules = "file2sp";
  kvx::test::ModuleChain chain(setup);
  ASSERT_TRUE(chain.Init()) << chain.Log();
  auto* context = static_cast<F2sContext*>(chain.Data(0));
  ASSERT_NE(context, nullptr);
  context->traceL = 1;
  int16_t off[2] = {4, 0};
  EXPECT_EQ(F2sParam(chain.engine(), context, off), 1);
  EXPECT_EQ(context->trace, 1);  // kept on by the analysis trace
  int16_t unknown[2] = {9, 3};
  EXPECT_EQ(F2sParam(chain.engine(), context, unknown), 0);
  EXPECT_EQ(unknown[0], 0);
  EXPECT_EQ(unknown[1], 0);
  int16_t two[2] = {1, 5};
  EXPECT_EQ(F2sParam(chain.engine(), context, two), 1);
  EXPECT_EQ(context->optTwoBlankLines, 1);
}

// An item queued behind the last word (the pause the pre-processor puts
// after a closing bracket) and the flush right behind it: the flush
// still goes out after the sentence, where the client's text ends.
TEST_F(F2sModule, AFlushBehindAnItemAfterTheLastWordGoesOut) {
  for (const int16_t kind : {SYC_SIL, SYC_NOTIF}) {
    const ChainRun run = Run({Text("Il est parti hier "), Value(kind, 5), Flush()});
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_GE(run.items.size(), 2u);
    EXPECT_EQ(run.items[run.items.size() - 2], "SYC_FLUSH 0") << joined(run.items);
    EXPECT_EQ(kvx::test::Named(run.items, "SYC_FLUSH").size(), 1u) << joined(run.items);
  }
}

}  // namespace

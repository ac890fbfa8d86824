// The prosody module on a whole engine of the bench: open with the duration
// models, items around the utterances, voices that are not English, the
// items that end an utterance, interrupts and the structure trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "global/syc/sycdata_built.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/temp_dir.h"
#include "tests/thamwick3/prosody/epro_bench.h"

namespace {

using Lines = std::vector<std::string>;
using kvx::test::Named;

// Order matters here: with an English line at the head of the table, a run that carries no voice
// item has its records turned into phonemes.
const char* const kVoices =
    "en1 en.GBR - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "en2 en.USA - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
// The same kind of table with the French line at the head, so the same English records reach a
// voice that epro leaves alone.
const char* const kFrenchFirst =
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "en1 en.GBR - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

// A short sentence as the parser and the transcriber leave it.
const Lines kSentence = {"SYC_LNGST {bracket=(S:}",
                         "SYC_LNGST {bracket=(NP:}",
                         "SYC_LNGST {word=The:tag=DT:xsc=dh @:}",
                         "SYC_LNGST {word=cat:tag=NN:xsc=k a t *:}",
                         "SYC_LNGST {bracket=):}",
                         "SYC_LNGST {bracket=(VP:}",
                         "SYC_LNGST {word=sat:tag=VBD:xsc=s a t *:}",
                         "SYC_LNGST {bracket=):}",
                         "SYC_LNGST {bracket=):}",
                         "SYC_LNGST {punct=.:tag=.:eos=yes:}"};

// The first list is taken by value, so the shared kSentence stays as it is while the extra items
// go onto the copy.
Lines with(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each test sets the data root first, then calls run(), which builds a fresh engine and leaves its
// log in the fixture.
class EproModule : public ::testing::Test {
 protected:
  // The duration models are looked up under this root when the engine opens, so it has to be set
  // before run(). The final 1 replaces any value inherited from the shell.
  void SetUp() override { setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1); }
  // The variable belongs to the whole process; without this the next test suite would inherit the
  // root. A value set before the test is not restored.
  void TearDown() override { unsetenv("KORVEX_DATA_ROOT"); }
  // An engine that fails to open gives an empty list, which the missing-model test relies on.
  // Parameters for a module go in the same string after a line break, as in "epro\nprm -V".
  Lines run(const Lines& in, const char* voices = kVoices, const std::string& modules = "epro") {
    kvx::test::EngineBench bench(999, voices, false);
    Lines out = bench.RunLines(modules, in);
    // The bench is local to this call, so its log has to be copied out before the return destroys
    // it.
    log = bench.Log();
    // The end of the input comes last.
    if (!out.empty() && out.back().rfind("SYC_FIN", 0) == 0) out.pop_back();
    return out;
  }
  // Holds the log of the latest run only; each call of run() overwrites it.
  std::string log;
};

TEST_F(EproModule, OpensWithBothDurationModels) {
  const Lines out = run({"SYC_SIL 5"}, kVoices, "epro\nprm -V -B -x");
  // A lone silence passes through once: with no sentence around it, no opening or final pause is
  // added.
  EXPECT_EQ(Named(out, "SYC_SIL").size(), 1u) << log;
  EXPECT_NE(log.find("Module epro, Acces and global loads :\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\tBritish durations:\t"), std::string::npos) << log;
  EXPECT_NE(log.find("synth/english/data/american_duration.mdl\n"), std::string::npos) << log;
}

// Two engine instances read one copy of each duration model, built by the
// first; it goes with the last of them.
TEST_F(EproModule, TwoEnginesShareTheDurationModels) {
  const kvx::test::ChainSetup setup{.modules = "epro", .voice = "en1", .voices = kVoices};
  const std::string models = KVX_BINARY_DIR "/synth/english/data/";
  // The counts are looked up by file path, so these strings must match the paths under which the
  // module registers its tables. Being a lambda, it reads the counts afresh at each call.
  auto users = [&] {
    return std::make_pair(SycBuiltTableUsers((models + "british_duration.mdl").c_str()),
                          SycBuiltTableUsers((models + "american_duration.mdl").c_str()));
  };
  {
    // Both chains live only inside this block, so its closing brace destroys them before the last
    // check expects zero users.
    kvx::test::ModuleChain first(setup);
    kvx::test::ModuleChain second(setup);
    ASSERT_TRUE(first.Init()) << first.Log();
    ASSERT_TRUE(second.Init()) << second.Log();
    EXPECT_EQ(users(), std::make_pair(2L, 2L));
  }
  EXPECT_EQ(users(), std::make_pair(0L, 0L));
}

TEST_F(EproModule, AMissingModelStopsTheOpen) {
  kvx::test::TempDir empty;
  // Replaces the root from SetUp with a folder that holds no models; TearDown still clears it.
  setenv("KORVEX_DATA_ROOT", empty.file("").c_str(), 1);
  EXPECT_TRUE(run({"SYC_SIL 5"}).empty());
  // The message is searched in two pieces so that the text between the brackets is not pinned
  // down.
  EXPECT_NE(log.find("thamwick3/prosody/syc_pro (" ), std::string::npos) << log;
  EXPECT_NE(log.find("): cannot load duration parameters from \"british_duration.mdl\"\n"), std::string::npos) << log;
}

TEST_F(EproModule, HelperRecordsForAnotherLanguagePassUnchanged) {
  const Lines in = with(kSentence, {"SYC_SIL 5", "SYC_FLUSH 0"});
  const Lines out = run(in, kFrenchFirst);
  EXPECT_EQ(Named(out, "SYC_LNGST").size(), kSentence.size()) << log;
  EXPECT_TRUE(Named(out, "SYC_PHO").empty());
  // Ten records plus a silence and a flush make twelve lines, and run() has already removed the
  // end-of-input line, so the two sizes can be compared directly.
  ASSERT_EQ(out.size(), in.size());
  EXPECT_EQ(out[0].substr(0, 9), "SYC_LNGST");
  EXPECT_EQ(out.back().substr(0, 9), "SYC_FLUSH");
}

TEST_F(EproModule, EnglishRecordsBecomePhonemesAndKeptItemsKeepTheirPlace) {
  Lines in = kSentence;
  // Index 4 lies between "cat" and the bracket that closes its noun phrase, so the silence arrives
  // in the middle of an utterance.
  in.insert(in.begin() + 4, "SYC_SIL 7");  // after "cat"
  in.push_back("SYC_FLUSH 0");
  const Lines out = run(in);
  EXPECT_TRUE(Named(out, "SYC_LNGST").empty()) << log;
  // A pause, the eight phones of the sentence with the kept silence after
  // "cat", a final pause, then the flush.
  Lines kinds;
  for (const std::string& line : out) kinds.push_back(line.substr(0, line.find(' ')));
  // Six SYC_PHO lines stand before the kept silence and four after it. The transcriptions give
  // five phones and three, so each side has one line more than its phones.
  const Lines pho(6, "SYC_PHO");
  Lines want{"SYC_SIL"};
  want.insert(want.end(), pho.begin(), pho.end());
  want.push_back("SYC_SIL");
  want.insert(want.end(), pho.begin(), pho.begin() + 4);
  want.insert(want.end(), {"SYC_SIL", "SYC_FLUSH"});
  EXPECT_EQ(kinds, want) << log;
  EXPECT_NE(out.at(7).find(" 7 ms"), std::string::npos) << out.at(7);
  EXPECT_EQ(log.find("not well defined"), std::string::npos) << log;
}

TEST_F(EproModule, PhraseMarksEndAnUtteranceFromUnit48) {
  // Unit 47 is held with the utterance; unit 48 ends it.
  const Lines out = run(with(kSentence, {"SYC_SGM 47 1", "SYC_SGM 48 2", "SYC_LNGST {word=x:tag=NN:xsc=k s *:}",
                                         "SYC_FLUSH 0"}));
  EXPECT_EQ(Named(out, "SYC_SGM").size(), 2u) << log;
}

TEST_F(EproModule, StructureTraceAfterPrediction) {
  run(with(kSentence, {"SYC_FLUSH 0"}), kVoices, "epro\nprm -V");
  EXPECT_NE(log.find(">>>thamwick3/prosody/syc_pro<<<\n"), std::string::npos) << log;
  EXPECT_NE(log.find("cat 0 bi("), std::string::npos) << log;
  EXPECT_NE(log.find("punc(I.I, 1, 2)\n"), std::string::npos) << log;
}

}  // namespace

namespace {

using protest::EproBench;

// The bench takes the fields without the SYC_LNGST wrapping. Nothing here ends an utterance, so
// the sentence stays held until a later item does.
const std::vector<std::string> kRecords = {"bracket=(S", "word=The:tag=DT:xsc=dh @", "word=cat:tag=NN:xsc=k a t *",
                                           "bracket=)"};

TEST(EproTurns, ClearDropsTheUtteranceAndItsKeptItems) {
  EproBench b;
  ASSERT_EQ(b.open(), 1) << b.te.messages();
  b.records(kRecords);
  b.item(SYC_SIL, 5);
  b.raw(SYC_TXT, "kept text");
  // Ten turns are more than the six inputs, so everything has been read; the output is still empty
  // because nothing has ended the utterance.
  b.turns(10);
  EXPECT_TRUE(b.out().empty());
  // The silence and the text are the two kept items; the records are stored elsewhere, in the item
  // tree.
  EXPECT_EQ(b.ctx()->ringCount, 2);
  EXPECT_EQ(b.ctx()->stage, 1);
  EXPECT_EQ(b.ctx()->Intr(b.member, SYC_INT_CLEAR, nullptr), 1);
  EXPECT_EQ(b.ctx()->ringCount, 0);
  EXPECT_EQ(b.ctx()->stage, 0);
  EXPECT_TRUE(pro_children(b.ctx()->items->root).empty());
  // A flush would push out anything still held. Only the flush itself (#125) appears, so the clear
  // left nothing behind.
  b.item(SYC_FLUSH);
  b.run();
  EXPECT_EQ(b.out(), (std::vector<std::string>{"#125 0"}));
}

TEST(EproTurns, ResetMayChangeTheVoice) {
  // The third value of a voice is its sex, 1 for male and 0 for female, which current.sex shows
  // after the reset.
  EproBench b({{SYC_LNG_ENGLISH, EPRO_BRITISH, 1, 0}, {SYC_LNG_ENGLISH, EPRO_AMERICAN, 0, 0}});
  ASSERT_EQ(b.open(), 1) << b.te.messages();
  EXPECT_EQ(b.ctx()->model, &b.ctx()->british);
  int32_t voice = 1;
  EXPECT_EQ(b.ctx()->Intr(b.member, SYC_INT_RESET, &voice), 1);
  EXPECT_EQ(b.ctx()->voice, 1);
  EXPECT_EQ(b.ctx()->current.sex, 0);
  EXPECT_EQ(b.ctx()->model, &b.ctx()->american);
  // A negative number asks for a reset without a voice change: the call still returns 1 and voice
  // 1 stays.
  voice = -1;
  EXPECT_EQ(b.ctx()->Intr(b.member, SYC_INT_RESET, &voice), 1);
  EXPECT_EQ(b.ctx()->voice, 1);
  // An interrupt the module does not handle returns 0, where clear and reset return 1.
  EXPECT_EQ(b.ctx()->Intr(b.member, 3, nullptr), 0);
}

TEST(EproTurns, AVoiceItemTakesEffectWhereItIsWritten) {
  EproBench b({{SYC_LNG_ENGLISH, EPRO_BRITISH, 1, 0}, {SYC_LNG_FRENCH, 250, 0, 0}});
  ASSERT_EQ(b.open(), 1) << b.te.messages();
  b.records(kRecords);
  b.item(SYC_VOX, 1);
  b.record("word=chat:tag=NN");  // French now: passes on as it came
  b.item(SYC_FLUSH);
  b.run();
  const std::vector<std::string> out = b.out();
  // Guards the indexing from the end below, which would otherwise run off a short list.
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out.front().substr(0, 3), "#43");  // the English sentence before the voice item
  // Counted from the end: the voice item (#10), the French record passed on (#19), then the flush.
  EXPECT_EQ(out[out.size() - 3], "#10 1");
  EXPECT_EQ(out[out.size() - 2].substr(0, 3), "#19");
  EXPECT_EQ(out.back(), "#125 0");
  EXPECT_EQ(b.ctx()->current.english, 0);
}

TEST(EproTurns, TheNextSentenceSpeaksWithTheNewVoice) {
  // A British male voice, then an American female one: the same sentence
  // gets American labels and a higher pitch after the voice item.
  EproBench b({{SYC_LNG_ENGLISH, EPRO_BRITISH, 1, 0}, {SYC_LNG_ENGLISH, EPRO_AMERICAN, 0, 0}});
  ASSERT_EQ(b.open(), 1) << b.te.messages();
  b.records(kRecords);
  b.item(SYC_VOX, 1);
  b.records(kRecords);
  b.item(SYC_FLUSH);
  b.run();
  const std::vector<std::string> out = b.out();
  // The voice item divides the output, so each half can be searched for its own speaker's
  // phonemes.
  const auto vox = std::find(out.begin(), out.end(), "#10 1");
  ASSERT_NE(vox, out.end());
  // Reads the number after the label of the first match: "PHO " is four characters and the space
  // after the label one more, so for "aa" it starts at 7. A missing label gives -1, which fails
  // the comparisons below.
  auto pitch_of = [](auto from, auto to, const std::string& label) {
    for (auto it = from; it != to; ++it) {
      if (it->rfind("PHO " + label + " ", 0) == 0) return std::stoi(it->substr(5 + label.size()));
    }
    return -1;
  };
  // The vowel of "cat" has a different label in each variety, "aa" in British and "a" in American,
  // hence the two searches.
  const int male = pitch_of(out.begin(), vox, "aa");
  const int female = pitch_of(vox, out.end(), "a");
  EXPECT_GT(male, 0);
  EXPECT_GT(female, male);
  EXPECT_NE(std::find(vox, out.end(), "PHO |k 0"), out.end());  // American word-initial mark
}

TEST(EproTurns, TooManyKeptItemsForceProcessing) {
  EproBench b;
  ASSERT_EQ(b.open(), 1) << b.te.messages();
  b.records(kRecords);
  // Together with the open sentence these fill the ring, so the module must speak before any item
  // has ended the utterance.
  for (int i = 0; i < EPRO_RING; ++i) b.item(SYC_SIL, 1);
  b.item(SYC_FLUSH);
  b.run();
  const std::vector<std::string> out = b.out();
  // Every kept silence must come out exactly once, none lost or repeated by the forced processing.
  EXPECT_EQ(std::count(out.begin(), out.end(), "#43 1"), EPRO_RING);
  EXPECT_EQ(out.back(), "#125 0");
  EXPECT_TRUE(b.te.said("thamwick3/prosody/syc_pro ("));
  EXPECT_TRUE(b.te.said("): too many other items, forcing processing\n"));
}

TEST(EproTurns, TooManyRecordsForceProcessing) {
  EproBench b;
  ASSERT_EQ(b.open(), 1) << b.te.messages();
  for (int i = 0; i < EPRO_ITEM_CELLS; ++i) b.record("word=a:tag=DT");
  // The extra ten turns leave room for the processing after the last record has been read.
  b.turns(EPRO_ITEM_CELLS + 10);
  EXPECT_TRUE(b.te.said("): too many items stocked, forcing processing\n"));
  // Forced processing has to give all the cells back, or the next sentence would find the store
  // full.
  EXPECT_EQ(b.ctx()->itemCells->used(), 0);
}

}  // namespace

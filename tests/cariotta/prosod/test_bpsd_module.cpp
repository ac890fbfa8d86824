// bpsd on engine instances of the bench registry, on hand-made data files:
// a sentence between its edge pauses at its trigger, the held items in
// their places, long pauses, other voices, empty and bad records, the
// sentence check and the tables' bounds, and the data files it refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "global/syc/sycdata_built.h"

#include "tests/cariotta/common/brz_script.h"
#include "tests/cariotta/prosod/psd_test_data.h"

namespace {

using namespace brz_test;
using kvx::test::Script;

constexpr const char* kVoices =
    "br1 br - M 100 100 100 100 100 100 regr regles.rgl dicophon.dsc\n"
    "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

// A word record as bfon sends it.
kvx::test::ScriptItem bfon(const std::string& w, const std::string& tokens, const std::string& syllables, int stress,
                           int klass) {
  kvx::test::ScriptItem item = record(w, tokens, stress, klass);
  brz_set_phon(reinterpret_cast<uint8_t*>(item.payload.data()), syllables.c_str());
  return item;
}

kvx::test::ScriptItem casa() { return bfon("casa", "kk 'AA zz aa", "kk 'AA - zz aa", 1, 0); }
kvx::test::ScriptItem stop(const char* mark = ".") { return bfon(mark, "", "", 0, 11); }

class BpsdModule : public ::testing::Test {
 protected:
  kvx::test::ChainRun run(const Script& script, const psd_test::DataFiles& files = {}, const std::string& voice = "br1") {
    const std::string resources = psd_test::write_data(dir_, files);
    return kvx::test::RunChain({.modules = "bpsd", .voice = voice, .args = {"-r", resources}, .voices = kVoices},
                               script);
  }
  kvx::test::TempDir dir_;
};

// The items of a run in short form: phonemes by name, pauses as "##<ms>",
// the others by kind.
std::vector<std::string> outline(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& item : kvx::test::Written(items)) {
    const std::string kind = item.substr(0, item.find(' '));
    if (kind != "SYC_PHO") {
      out.push_back(kind == "SYC_SIL" ? "SIL " + std::to_string(std::atoi(item.c_str() + item.find_first_of("0123456789"))) : kind);
      continue;
    }
    const psd_test::Pho p = psd_test::parse_pho(item);
    out.push_back(p.name == "##" ? "##" + std::to_string(p.ms()) : p.name);
  }
  return out;
}

TEST_F(BpsdModule, ASentenceSpeaksAtItsTriggerBetweenItsEdgePauses) {
  const auto result = run({casa(), stop(), kvx::test::Flush()});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(outline(result.items), (std::vector<std::string>{"##200", "kk", "AA", "zz", "aa", "##200"}));
  EXPECT_EQ(kvx::test::Named(result.items, "SYC_FLUSH").size(), 1u);
  // Without its punctuation word the sentence has no phrase: nothing is said.
  const auto bare = run({casa(), kvx::test::Flush()});
  EXPECT_TRUE(outline(bare.items).empty()) << result.log;
}

TEST_F(BpsdModule, PhoneticDurationsAndPitchAreWritten) {
  const auto result = run({casa(), stop(), kvx::test::Flush()});
  const std::vector<std::string> pho = kvx::test::Named(result.items, "SYC_PHO");
  ASSERT_EQ(pho.size(), 6u);
  // Neutral factors: the intrinsic durations; the rule model's level 100
  // at the start, 80 at the end.
  const psd_test::Pho kk = psd_test::parse_pho(pho[1]);
  EXPECT_EQ(kk.ms(), 80);
  EXPECT_EQ(kk.pitches.front(), 100);
  const psd_test::Pho last = psd_test::parse_pho(pho[4]);
  EXPECT_EQ(last.pitches.back(), 80);
}

// A held item takes the place of its arrival among the phoneme tokens; the
// walk over the phonemes counts the leading pause as one of them, so the
// segment mark after casa's four tokens goes out before its last phoneme.
TEST_F(BpsdModule, HeldItemsKeepTheirPlacesAndAPhraseMarkTriggers) {
  const auto result = run({casa(), value(SYC_SGM, 1 << 16), stop(), value(SYC_SGM, SYC_SGM_PHR << 16), casa(), stop(),
                           kvx::test::Flush()});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(outline(result.items),
            (std::vector<std::string>{"##200", "kk", "AA", "zz", "SYC_SGM", "aa", "##200", "SYC_SGM", "##200", "kk",
                                      "AA", "zz", "aa", "##200"}));
}

TEST_F(BpsdModule, LongPausesAreAPauseAndASilence) {
  psd_test::DataFiles files;
  files.parameters.d[1] = 800.0f;  // edge pauses of 400 ms
  const auto result = run({casa(), stop(), kvx::test::Flush()}, files);
  EXPECT_EQ(outline(result.items),
            (std::vector<std::string>{"SIL 145", "##255", "kk", "AA", "zz", "aa", "##255", "SIL 145"}));
}

TEST_F(BpsdModule, AnotherLanguagesVoicePassesEverything) {
  const auto result = run({casa(), value(SYC_SIL, 100), stop(), kvx::test::Flush()}, {}, "es1");
  EXPECT_EQ(outline(result.items), (std::vector<std::string>{"SYC_BRZ_HLP", "SIL 100", "SYC_BRZ_HLP"}));
}

TEST_F(BpsdModule, EmptyRecordsAddNoWordAndLongTokensKeepThreeCharacters) {
  const auto result = run({bfon("", "", "", 0, 0), bfon("casa", "kk 'AAx zz aa", "kk 'AAx - zz aa", 1, 0), stop(),
                           kvx::test::Flush()});
  EXPECT_EQ(outline(result.items), (std::vector<std::string>{"##200", "kk", "AA", "zz", "aa", "##200"}));
}

TEST_F(BpsdModule, BadRecordsAreDroppedAndAFailedSentenceLetsTheChannelGoOn) {
  const auto result = run({record("casa", "kk", 1, 0, 300), bfon("casa", "kk 'AA zz aa", "kk 'AA - zz aa", 9, 0),
                           value(SYC_SIL, 7), stop(), kvx::test::Flush(), casa(), stop(), kvx::test::Flush()});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_NE(result.log.find("malformed SYC_BRZ_HLP record of 300 bytes dropped"), std::string::npos) << result.log;
  EXPECT_NE(result.log.find("ERREUR  psdprocess"), std::string::npos) << result.log;
  EXPECT_EQ(outline(result.items),
            (std::vector<std::string>{"SIL 7", "##200", "kk", "AA", "zz", "aa", "##200"}));
  EXPECT_EQ(kvx::test::Named(result.items, "SYC_FLUSH").size(), 2u);
}

TEST_F(BpsdModule, TooManyHeldItemsProcessTheSentenceEarlyAndNoneIsLost) {
  Script script{casa(), stop()};
  for (int i = 0; i < 1300; ++i) script.push_back(value(SYC_SIL, i));
  script.push_back(kvx::test::Flush());
  const auto result = run(script);
  const std::vector<std::string> silences = kvx::test::Named(result.items, "SYC_SIL");
  ASSERT_EQ(silences.size(), 1300u);
  EXPECT_EQ(silences[1299], "SYC_SIL 1299 ms");
  EXPECT_EQ(kvx::test::Named(result.items, "SYC_PHO").size(), 6u);
}

TEST_F(BpsdModule, UnusableDataFilesRefuseTheOpen) {
  struct Case {
    const char* name;
    psd_test::DataFiles files;
    const char* message;
  };
  psd_test::DataFiles no_pause;
  no_pause.fonemas = "kk Oclusiva Surda 1 80\n";
  psd_test::DataFiles short_line;
  short_line.fonemas = std::string(psd_test::kFonemas) + "xx Vogal Sonora 6\n";
  psd_test::DataFiles long_line;
  long_line.fonemas = std::string(psd_test::kFonemas) + "xx Vogal Sonora 6 80 //" + std::string(200, 'x') + "\n";
  psd_test::DataFiles short_f0;
  short_f0.f0.resize(1000);
  psd_test::DataFiles wide_net;
  wide_net.network.inputs = 84;
  psd_test::DataFiles narrow_net;
  narrow_net.network.outputs = 4;
  const Case cases[] = {
      {"no pause", no_pause, "cannot load  phoneme description from"},
      {"four fields", short_line, "cannot load  phoneme description from"},
      {"long line", long_line, "cannot load  phoneme description from"},
      {"short f0", short_f0, "cannot load F0 patterns from"},
      {"84 inputs", wide_net, "cannot load NN Sinapses from"},
      {"4 outputs", narrow_net, "cannot load NN Sinapses from"},
  };
  for (const Case& c : cases) {
    kvx::test::TempDir dir;
    const std::string resources = psd_test::write_data(dir, c.files);
    kvx::test::ModuleChain chain({.modules = "bpsd", .voice = "br1", .args = {"-r", resources}, .voices = kVoices});
    EXPECT_FALSE(chain.Init()) << c.name;
    EXPECT_NE(chain.Log().find(c.message), std::string::npos) << c.name << "\n" << chain.Log();
  }
}

// Two engine instances on one voice run one model, built once from its
// files; a file changed on disk gives the instances after it a model of its
// own.
TEST_F(BpsdModule, InstancesOnOneVoiceShareItsModel) {
  const std::string resources = psd_test::write_data(dir_, {});
  const kvx::test::ChainSetup setup{.modules = "bpsd", .voice = "br1", .args = {"-r", resources}, .voices = kVoices};
  const std::string parameters = dir_.file("prospedr");
  // Earlier tests' unused tables go first (they would go when a new file
  // takes their inode): the count is this test's.
  SycBuiltKeepLimits(SycBuiltKeepLimits({0, 0}));
  const size_t before = SycBuiltTableCount();
  kvx::test::ModuleChain first(setup);
  kvx::test::ModuleChain second(setup);
  ASSERT_TRUE(first.Init()) << first.Log();
  ASSERT_TRUE(second.Init()) << second.Log();
  EXPECT_EQ(SycBuiltTableUsers(parameters.c_str()), 2);
  EXPECT_EQ(SycBuiltTableCount(), before + 1);

  const std::filesystem::path f0 = dir_.file("f0");
  std::filesystem::last_write_time(f0, std::filesystem::last_write_time(f0) + std::chrono::seconds(5));
  kvx::test::ModuleChain third(setup);
  ASSERT_TRUE(third.Init()) << third.Log();
  EXPECT_EQ(SycBuiltTableCount(), before + 2);
  EXPECT_EQ(SycBuiltTableUsers(parameters.c_str()), 3);
  const auto result = first.Run({casa(), stop(), kvx::test::Flush()});
  EXPECT_EQ(outline(result), (std::vector<std::string>{"##200", "kk", "AA", "zz", "aa", "##200"}));
}

}  // namespace

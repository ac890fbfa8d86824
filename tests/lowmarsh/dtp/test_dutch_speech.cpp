// Dutch text speaks through the speech server: the whole chain (front end,
// pnld, dg2p, ddvf, ddtp, appr, rgl, tds, waveout) on the synthetic test
// voice with a rule file onto its phones (data/dutch_tst.rgl); wavegen's
// WAVE file lasts as long as the phonemes and silences the Dutch engine
// gives the text (sycrun on the chain up to ddtp), give or take the
// voice's silence units around each sentence.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/tools/support/spoken_text.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace {

namespace fs = std::filesystem;

const char kText[] = "Het water is koud en de wind waait hard. Hoor je mij?\n";
constexpr int kSentences = 2;
constexpr int kSilenceUnitMs = 400;

TEST(DutchSpeech, TheSyntheticVoiceSpeaksDutchText) {
  kvx::test::TempDir dir;
  ASSERT_TRUE(kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok());
  fs::copy_file(std::string(KVX_TEST_DATA_DIR) + "/dutch_tst.rgl", dir.file("dutch_tst.rgl"));
  dir.write("voix.dsc", "nlt16 du - M 0 0 0 0 0 100 - dutch_tst.rgl voices/tst16/tst16.dsc LIN\n");
  dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir: .\nSyc.Synthe.V1.RglDir: .\n");
  dir.write("canaux.dsc",
            "PROCES nlt16\nIN\nmdl wininput\ni/o null\nvox nlt16\n"
            "SYN\nmdl predoc ini abrev except pnld dg2p ddvf ddtp appr rgl tds\nvox nlt16\n"
            "OUT\nmdl waveout\ni/o null\nvox nlt16\nprm -n 16000 -k l\n"
            "PROCES prosody\nIN\nmdl predoc ini abrev except\ni/o plain\nvox nlt16\n"
            "SYN\nmdl pnld dg2p ddvf ddtp\nvox nlt16\nOUT\nmdl null\ni/o plain\nvox nlt16\n");
  fs::create_directories(dir.file("out"));
  const int want_ms = kvx::test::sycrun_text_ms(KVX_SYCRUN, dir, kText);
  EXPECT_GT(want_ms, 2000);
  dir.write("text.txt", kText);
  const std::vector<int16_t> samples = kvx::test::speak_text_file(
      KVX_SERVER, KVX_WAVEGEN, dir, "nlt16", "-r rsrc.dsc -v voix.dsc -c canaux.dsc -p nlt16 -e out/engine.log");
  ASSERT_FALSE(samples.empty()) << dir.read("out/engine.log");
  const double ms = kvx::test::samples_ms(samples);
  EXPECT_GE(ms, want_ms * 0.95) << dir.read("out/engine.log");
  EXPECT_LE(ms, want_ms * 1.05 + kSentences * kSilenceUnitMs) << dir.read("out/engine.log");
  EXPECT_GT(kvx::test::loud_samples(samples), 1000);
}

}  // namespace

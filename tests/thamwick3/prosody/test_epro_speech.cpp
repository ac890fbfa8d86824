// English text speaks through the speech server: the whole chain (front
// end, etkz, etag, enlp, exsc, epro, appr, rgl, tds, waveout) on a voice
// whose rule file maps epro's output labels onto the voice's phones;
// wavegen's WAVE file lasts as long as the phonemes and silences that the
// English engine gives the text. The synthetic test voice always, on the
// tests' lexicon; the demo's engtxt16 (kal16 converted from
// festvox-kallpc16k, with the demo's rule file and voice line) when the
// package is in the download cache, its speech checked for a male F0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tests/thamwick3/prosody/english_data.h"
#include "tests/tools/festvox/demo_package.h"
#include "tests/tools/support/spoken_text.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = KVX_TEST_DATA_DIR;
const char* const kText = "The lighthouse keeper can hear the sea. Where are the boats going tonight?\n";

struct EnglishVoice {
  std::string name;
  std::string line;   // its voice-table line
  std::string rules;  // its rule file, which the line names
};

const EnglishVoice kSynthetic = {"ent16", "ent16 en.USA - M 0 0 0 0 0 100 - engtst16.rgl voices/tst16/tst16.dsc LIN",
                                 kData + "/engtst16.rgl"};

// The demo's own line and rule file.
EnglishVoice demo_voice() {
  const std::string table = kvx::test::read_file(KVX_SOURCE_DIR "/demo/voix.dsc");
  const size_t at = table.find("\nengtxt16 ");
  return {"engtxt16", table.substr(at + 1, table.find('\n', at + 1) - at - 1), KVX_SOURCE_DIR "/demo/engtxt16.rgl"};
}

// The voice's table, rule file, channels and resources in dir.
void write_engine_files(const kvx::test::TempDir& dir, const EnglishVoice& v) {
  fs::copy_file(v.rules, dir.file(fs::path(v.rules).filename().string()));
  dir.write("voix.dsc", v.line + "\n");
  dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir: .\nSyc.Synthe.V1.RglDir: .\n");
  const std::string n = v.name;
  dir.write("canaux.dsc",
            "PROCES " + n + "\nIN\nmdl wininput\ni/o null\nvox " + n +
                "\nSYN\nmdl predoc ini abrev except etkz etag enlp exsc epro appr rgl tds\nvox " + n +
                "\nOUT\nmdl waveout\ni/o null\nvox " + n + "\nprm -n 16000 -k l\n"
                "PROCES prosody\nIN\nmdl predoc ini abrev except\ni/o plain\nvox " + n +
                "\nSYN\nmdl etkz etag enlp exsc epro\nvox " + n + "\nOUT\nmdl null\ni/o plain\nvox " + n + "\n");
  fs::create_directories(dir.file("out"));
}

// The median F0 of the voiced 40 ms frames of 16 kHz samples (by the
// autocorrelation peak between 60 and 300 Hz), 0 without voiced frames.
double median_f0(const std::vector<int16_t>& x) {
  constexpr int kFrame = 640;
  std::vector<double> found;
  for (size_t start = 0; start + kFrame <= x.size(); start += kFrame) {
    double energy = 0;
    for (int i = 0; i < kFrame; ++i) energy += double(x[start + i]) * x[start + i];
    if (energy < kFrame * 1e5) continue;
    double best = 0;
    int lag_at = 0;
    for (int lag = 16000 / 300; lag <= 16000 / 60; ++lag) {
      double sum = 0;
      for (int i = 0; i + lag < kFrame; ++i) sum += double(x[start + i]) * x[start + i + lag];
      if (sum > best) {
        best = sum;
        lag_at = lag;
      }
    }
    if (best > 0.3 * energy && lag_at > 0) found.push_back(16000.0 / lag_at);
  }
  if (found.empty()) return 0;
  std::nth_element(found.begin(), found.begin() + found.size() / 2, found.end());
  return found[found.size() / 2];
}

// Speaks the text through the server on the voice and checks the WAVE file
// against the engine's phonemes (sycrun on the chain up to epro); its
// samples.
std::vector<int16_t> expect_speech(const kvx::test::TempDir& dir, const EnglishVoice& v, const std::string& text) {
  write_engine_files(dir, v);
  const int want_ms = kvx::test::sycrun_text_ms(KVX_SYCRUN, dir, text);
  EXPECT_GT(want_ms, 1000);
  dir.write("text.txt", text);
  const std::vector<int16_t> samples = kvx::test::speak_text_file(
      KVX_SERVER, KVX_WAVEGEN, dir, v.name, "-r rsrc.dsc -v voix.dsc -c canaux.dsc -p " + v.name + " -e out/engine.log");
  if (samples.empty()) return samples;
  EXPECT_NEAR(kvx::test::samples_ms(samples), want_ms, want_ms * 0.05) << dir.read("out/engine.log");
  EXPECT_GT(kvx::test::loud_samples(samples), 1000);
  return samples;
}

class EproSpeech : public ::testing::Test {
 protected:
  void SetUp() override { setenv("KORVEX_DATA_ROOT", m_data.root().c_str(), 1); }
  void TearDown() override { unsetenv("KORVEX_DATA_ROOT"); }

 private:
  protest::EnglishData m_data;
};

TEST_F(EproSpeech, SyntheticVoiceSpeaksEnglishText) {
  kvx::test::TempDir dir;
  ASSERT_TRUE(kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok());
  expect_speech(dir, kSynthetic, kText);
}

TEST_F(EproSpeech, DemoVoiceSpeaksEnglishText) {
  if (kvx::test::read_file(KVX_SOURCE_DIR "/demo/voix.dsc").find("\nengtxt16 ") == std::string::npos) {
    GTEST_SKIP() << "the demo has no engtxt16 voice";
  }
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  kvx::festvox::test::convert_cached_package(
      {"festvox-kallpc16k", "usr/share/festival/voices/english/kal_diphone/group/kallpc16k.group", "kal_phones.csv"},
      "kal16", "en.USA", dir, dir.file("voices/kal16"), &dictionary);
  if (IsSkipped() || HasFatalFailure()) return;
  const std::vector<int16_t> samples =
      expect_speech(dir, demo_voice(), kvx::test::read_file(KVX_SOURCE_DIR "/demo/text/engtxt16.txt"));
  const double f0 = median_f0(samples);
  EXPECT_GE(f0, 70);
  EXPECT_LE(f0, 200);
}

}  // namespace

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
#include "tests/tools/support/client_config.h"
#include "tests/tools/support/wave_reader.h"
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

// The milliseconds of the phonemes and silences the English engine gives
// the text (sycrun on the chain up to epro).
int engine_ms(const kvx::test::TempDir& dir, const std::string& text) {
  const kvx::test::ProgramResult r = kvx::test::run_program(
      KVX_SYCRUN, {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-p", "prosody", "-i",
                   dir.write("in.txt", text), "-o", dir.file("items.txt"), "-e", dir.file("sycrun.log"), "-r",
                   dir.file("rsrc.dsc")});
  EXPECT_EQ(r.exit_status, 0) << dir.read("sycrun.log");
  int ms = 0;
  std::istringstream items(dir.read("items.txt"));
  for (std::string line; std::getline(items, line);) {
    // "SYC_PHO          aa [ 91,0]  69 [117,0]  69 [113,0]": each segment's
    // duration follows a point; "SYC_SIL          480 ms".
    if (line.rfind("SYC_PHO ", 0) == 0) {
      for (size_t at = line.find(']'); at != std::string::npos; at = line.find(']', at + 1)) {
        ms += std::atoi(line.c_str() + at + 1);
      }
    }
    if (line.rfind("SYC_SIL ", 0) == 0) ms += std::atoi(line.c_str() + 8);
  }
  return ms;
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
// against the engine's phonemes; its samples.
std::vector<int16_t> expect_speech(const kvx::test::TempDir& dir, const EnglishVoice& v, const std::string& text) {
  write_engine_files(dir, v);
  const int want_ms = engine_ms(dir, text);
  EXPECT_GT(want_ms, 1000);
  dir.write("text.txt", text);
  kvx::test::TestServer server(dir);
  kvx::test::TestMode mode;
  mode.voice = v.name;
  mode.command_line = "-r rsrc.dsc -v voix.dsc -c canaux.dsc -p " + v.name + " -e out/engine.log";
  if (!server.start(KVX_SERVER, {mode})) {
    ADD_FAILURE() << server.log();
    return {};
  }
  const kvx::test::ProgramResult spoken = kvx::test::run_program(
      KVX_WAVEGEN, {"text.txt", "out.wav", "-v", v.name, "-d", "0"}, kvx::test::client_setup(dir, server.port()));
  EXPECT_EQ(spoken.exit_status, 0) << dir.read("out/engine.log") << server.log();
  std::string why;
  const auto wave = kvx::test::read_wave_file(dir.file("out.wav"), &why);
  if (!wave.has_value()) {
    ADD_FAILURE() << why;
    return {};
  }
  EXPECT_EQ(wave->bits_per_sample, 16);
  EXPECT_EQ(wave->samples_per_sec, 16000u);
  std::vector<int16_t> samples(wave->data.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(wave->data[2 * i] | (wave->data[2 * i + 1] << 8));
  }
  const double ms = 1000.0 * static_cast<double>(samples.size()) / 16000.0;
  EXPECT_NEAR(ms, want_ms, want_ms * 0.05) << dir.read("out/engine.log");
  const auto loud = std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s > 1000 || s < -1000; });
  EXPECT_GT(loud, 1000);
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

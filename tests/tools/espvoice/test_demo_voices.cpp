// The voices that the set-up generated from espeak-ng (scripts/voices.sh,
// into demo/voices) speak their demo texts as scripts/demo.sh has them do
// it: the demo's voice table, channel description, resource file and mode
// file behind the speech server, the text sent with wavegen. Each is
// voiced speech at the texts' flat 100 Hz (within 2 %), as long as the
// \proso durations say, and silent only at the texts' pauses: no join of
// two diphones falls silent. A voice the set-up did not make is skipped,
// saying why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/tools/festvox/demo_chain.h"
#include "tests/tools/support/spoken_text.h"
#include "tests/zezizo1/tds/diphone_bench.h"

namespace kvx::espvoice {
namespace {

namespace fs = std::filesystem;

const std::string kSource = KVX_SOURCE_DIR;
constexpr int kRate = 16000;
constexpr double kTextF0 = 100.0;   // the demo texts' flat pitch

std::vector<int16_t> speak_demo_text(const std::string& voice, const kvx::test::TempDir& dir) {
  for (const char* file : {"voix.dsc", "canaux.dsc", "rsrc.dsc"})
    fs::copy_file(kSource + "/demo/" + file, dir.file(file), fs::copy_options::overwrite_existing);
  fs::create_directories(dir.file("voices"));
  fs::create_directories(dir.file("out"));
  fs::create_directory_symlink(kSource + "/demo/voices/" + voice, dir.file("voices/" + voice));
  dir.write("text.txt", test::file_text(kSource + "/demo/text/" + voice + ".txt"));
  kvx::test::TestServer server(dir);
  kvx::test::TestMode mode;
  mode.voice = voice;
  mode.mode_file = kSource + "/demo/Data/" + voice + ".inf";
  if (!server.start(KVX_SERVER, {mode})) {
    ADD_FAILURE() << server.log();
    return {};
  }
  const kvx::test::ProgramResult spoken = kvx::test::run_program(
      KVX_WAVEGEN, {"text.txt", "out.wav", "-v", voice, "-d", "0"}, kvx::test::client_setup(dir, server.port()));
  EXPECT_EQ(spoken.exit_status, 0) << dir.read("out/" + voice + ".log") << server.log();
  std::string why;
  const auto wave = kvx::test::read_wave_file(dir.file("out.wav"), &why);
  if (!wave.has_value()) {
    ADD_FAILURE() << why;
    return {};
  }
  EXPECT_EQ(wave->samples_per_sec, static_cast<unsigned>(kRate));
  std::vector<int16_t> samples(wave->data.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(wave->data[2 * i] | (wave->data[2 * i + 1] << 8));
  return samples;
}

class GeneratedVoice : public testing::TestWithParam<const char*> {};

TEST_P(GeneratedVoice, SpeaksItsTextAtTheFlatPitch) {
  const std::string voice = GetParam();
  if (!fs::exists(kSource + "/demo/voices/" + voice + "/" + voice + ".dsc"))
    GTEST_SKIP() << voice << " is not in demo/voices: scripts/setup.sh generates it when espeak-ng can be installed";
  kvx::test::TempDir dir;
  diphone_test::Wave speech;
  speech.rate = kRate;
  speech.samples = speak_demo_text(voice, dir);
  ASSERT_FALSE(speech.samples.empty());

  std::vector<double> f0 = diphone_test::voiced_f0(speech, 0, speech.samples.size(), kRate / 25, kRate / 100);
  ASSERT_GT(f0.size(), 20u) << "hardly a voiced frame";
  std::sort(f0.begin(), f0.end());
  EXPECT_NEAR(f0[f0.size() / 2], kTextF0, kTextF0 * 0.02) << "the median F0";
  const auto near = std::count_if(f0.begin(), f0.end(), [](double f) { return std::abs(f - kTextF0) <= kTextF0 * 0.02; });
  EXPECT_GE(static_cast<double>(near), 0.8 * static_cast<double>(f0.size())) << near << " of " << f0.size()
                                                                               << " voiced frames within 2 %";

  const std::string text = test::file_text(kSource + "/demo/text/" + voice + ".txt");
  const double ms = 1000.0 * static_cast<double>(speech.samples.size()) / kRate;
  const double want = test::proso_ms(text);
  EXPECT_NEAR(ms, want, want / 10) << "the \\proso text asks for " << want << " ms";

  // Silent only at the pauses between the text's two lines: one stretch
  // of speech a line.
  const auto spoken = diphone_test::stretches(speech.samples, kRate * 60 / 1000, 30);
  EXPECT_EQ(spoken.size(), 2u) << "a silence of 60 ms or more inside a line";
}

INSTANTIATE_TEST_SUITE_P(Demo, GeneratedVoice, testing::Values("fra16", "deu16", "nld16", "bra16"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace kvx::espvoice

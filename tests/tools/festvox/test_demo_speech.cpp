// The demo's voices speak their checked-in texts as scripts/demo.sh has
// them do it: the demo's voice table, channel description, resource file
// and mode file behind the speech server, the text sent with wavegen.
//
// tst16, the synthetic voice, always. kal16 and ita16 when their Debian
// packages are in the download cache (scripts/voices.sh puts them there;
// skipped otherwise): they convert with the checked-in label tables,
// leaving no diphone out, and check out.
//
// Each text first passes predoc and appr in one engine instance, every
// phone found and every diphone its own unit; then wavegen gets from the
// server non-silent 16 kHz speech whose F0 lies in 70-200 Hz and whose
// length is that of the \proso durations within 10 %.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/appl/vox.h"
#include "tests/tools/festvox/demo_chain.h"
#include "tests/tools/festvox/demo_package.h"
#include "tests/tools/support/client_config.h"
#include "tests/bench/process.h"
#include "tests/bench/test_server.h"
#include "tests/tools/support/wave_reader.h"
#include "tests/zezizo1/tds/diphone_bench.h"
#include "tools/festvox/convert.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace kvx::festvox {
namespace {

namespace fs = std::filesystem;

const std::string kSource = KVX_SOURCE_DIR;
constexpr int kRate = 16000;

struct DemoVoice {
  const char* name;
  const char* language;  // as demo/voix.dsc gives it
  // The Debian package converted into the voice; none for tst16.
  const char* package;
  const char* group;     // inside the package
  const char* table;     // under tools/festvox
};

const DemoVoice kVoices[] = {
    {"tst16", "unk", nullptr, nullptr, nullptr},
    {"kal16", "en.USA", "festvox-kallpc16k", "usr/share/festival/voices/english/kal_diphone/group/kallpc16k.group",
     "kal_phones.csv"},
    {"ita16", "it", "festvox-itapc16k", "usr/share/festival/voices/italian/pc_diphone/group/pc_diphone.group",
     "ita_phones.csv"},
};

// Converts the voice's database from its cached package into folder; the
// dictionary written lands in *dictionary.
void convert_package(const DemoVoice& v, const kvx::test::TempDir& dir, const std::string& folder,
                     voicekit::Dictionary* dictionary) {
  test::convert_cached_package({v.package, v.group, v.table}, v.name, v.language, dir, folder, dictionary);
}

// The speech wavegen gets for text from a server on the demo's
// configuration, copied into dir beside the voice.
diphone_test::Wave speak_behind_server(const DemoVoice& v, const kvx::test::TempDir& dir, const std::string& text) {
  for (const char* file : {"voix.dsc", "canaux.dsc", "rsrc.dsc"})
    fs::copy_file(kSource + "/demo/" + file, dir.file(file), fs::copy_options::overwrite_existing);
  fs::create_directories(dir.file("out"));
  dir.write("text.txt", text);
  kvx::test::TestServer server(dir);
  kvx::test::TestMode mode;
  mode.voice = v.name;
  mode.mode_file = kSource + "/demo/Data/" + v.name + ".inf";
  diphone_test::Wave speech;
  [&] {
    ASSERT_TRUE(server.start(KVX_SERVER, {mode})) << server.log();
    const kvx::test::ProgramResult spoken =
        kvx::test::run_program(KVX_WAVEGEN, {"text.txt", "out.wav", "-v", v.name, "-d", "0"},
                               kvx::test::client_setup(dir, server.port()));
    ASSERT_EQ(spoken.exit_status, 0) << dir.read(std::string("out/") + v.name + ".log") << server.log();
    std::string why;
    const auto wave = kvx::test::read_wave_file(dir.file("out.wav"), &why);
    ASSERT_TRUE(wave.has_value()) << why;
    ASSERT_EQ(wave->bits_per_sample, 16);
    ASSERT_EQ(wave->channels, 1);
    speech.rate = static_cast<int>(wave->samples_per_sec);
    for (size_t i = 0; i + 1 < wave->data.size(); i += 2)
      speech.samples.push_back(static_cast<int16_t>(kvx::get_le16(&wave->data[i])));
  }();
  return speech;
}

void PrintTo(const DemoVoice& v, std::ostream* os) { *os << v.name; }

class DemoSpeech : public testing::TestWithParam<DemoVoice> {};

TEST_P(DemoSpeech, SpeaksItsText) {
  const DemoVoice& v = GetParam();
  kvx::test::TempDir dir;
  const std::string folder = dir.file(std::string("voices/") + v.name);
  voicekit::Dictionary dictionary;
  if (v.package == nullptr) {
    const voicekit::VoiceSetup synthetic = voicekit::synth_voice();
    ASSERT_TRUE(voicekit::write_voice(synthetic, folder).ok());
    dictionary = synthetic.dictionary;
  } else {
    convert_package(v, dir, folder, &dictionary);
    if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
  }

  const std::string text = test::file_text(kSource + "/demo/text/" + v.name + ".txt");
  fs::copy_file(kSource + "/demo/voix.dsc", dir.file("voix.dsc"));
  const test::ChainRun chain = test::run_demo_chain(dir, v.name, text);
  ASSERT_TRUE(chain.started) << chain.log;
  test::expect_matched(chain, test::proso_codes(text, vox_language_code(v.language)), dictionary);

  const diphone_test::Wave speech = speak_behind_server(v, dir, text);
  if (testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(speech.rate, kRate);
  ASSERT_FALSE(speech.samples.empty());
  double energy = 0;
  for (int16_t x : speech.samples) energy += static_cast<double>(x) * x;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(speech.samples.size())), 300.0) << "the speech is (nearly) silent";
  std::vector<double> f0 = diphone_test::voiced_f0(speech, 0, speech.samples.size(), kRate / 25, kRate / 100);
  ASSERT_FALSE(f0.empty()) << "no voiced frame";
  std::nth_element(f0.begin(), f0.begin() + static_cast<long>(f0.size() / 2), f0.end());
  EXPECT_GE(f0[f0.size() / 2], 70.0);
  EXPECT_LE(f0[f0.size() / 2], 200.0);
  const double ms = 1000.0 * static_cast<double>(speech.samples.size()) / kRate;
  const double want = test::proso_ms(text);
  EXPECT_NEAR(ms, want, want / 10) << "the \\proso text asks for " << want << " ms";
}

INSTANTIATE_TEST_SUITE_P(Voices, DemoSpeech, testing::ValuesIn(kVoices),
                         [](const testing::TestParamInfo<DemoVoice>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvx::festvox

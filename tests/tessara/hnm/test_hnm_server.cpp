// A unit-selection voice speaks through the speech server: the demo's
// synthetic 16 kHz voice us16 written by usvoice, the demo's configuration
// (its channel: wininput and predoc, then pro2pro, selection and hnm, then
// waveout) and wavegen sending a \proso text. The WAVE file holds the samples the same chain
// writes in an engine of its own on the same text, and a vowel of flat
// pitch sounds at that pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/modules/modules.h"
#include "global/syc/sycitems.h"
#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tests/tessara/support/us_bench.h"
#include "tests/tools/support/client_config.h"
#include "tests/tools/support/wave_reader.h"
#include "tests/zezizo1/tds/diphone_bench.h"
#include "tools/usvoice/writer.h"

namespace {

using kvx::test::TempDir;

namespace fs = std::filesystem;

const std::string kSource = KVX_SOURCE_DIR;
constexpr int kRate = 16000;
constexpr const char* kVoice = "us16";

// sl, then the vowel a at a flat 150 Hz for 300 ms, t, a falling, sl.
const char* kText =
    "\\proso{sil 100 sl 100 0 60 100 0 a 150 0 150 150 0 150 150 0 t 150 0 60 140 0 a 140 0 120 110 0 "
    "sl 100 0 60 100 0 sil 200}";

// The demo's voice, written as scripts/demo.sh has usvoice write it.
void write_voice(const TempDir& dir) {
  kvx::usvoice::Description d;
  std::string error;
  ASSERT_TRUE(kvx::usvoice::read_description(kSource + "/tools/usvoice/voices/us16.txt", &d, &error)) << error;
  ASSERT_TRUE(kvx::usvoice::write_voice(d, dir.file("voices/us16"), &error)) << error;
}

// The voice and the engine's description files in dir: the channel's
// input set, its synthesis modules and its output set.
void write_engine_files(const TempDir& dir, const std::string& in, const std::string& syn, const std::string& out) {
  write_voice(dir);
  dir.write("voix.dsc", std::string(kVoice) + " unk - M 0 0 0 0 0 0 - - us16.dsc LIN\n");
  dir.write("rsrc.dsc", "Syc.Synthe.V2.DescDir: " + dir.file("voices/us16") + "\n");
  dir.write("canaux.dsc", "PROCES us16\nIN\n" + in + "vox us16\nSYN\nmdl " + syn + "\nvox us16\nOUT\n" + out +
                              "vox us16\n");
}

// The speech the chain writes in an engine of its own (predoc moved to the
// synthesis set beside the modules, since the item-file line stands alone
// in its set): item files in and out, SYC_SIL as zeros.
diphone_test::Wave engine_speech(const TempDir& dir) {
  write_engine_files(dir, "mdl null\ni/o syc\n", "predoc pro2pro selection hnm", "mdl null\ni/o syc\n");
  diphone_test::Item text{SYC_TXT, 0, std::vector<uint8_t>(kText, kText + std::string(kText).size())};
  dir.write("in.items", diphone_test::item_file({text, diphone_test::value_item(SYC_FLUSH, 0)}));
  std::vector<std::string> args = {"engine", "-r", dir.file("rsrc.dsc"), "-v", dir.file("voix.dsc"), "-c",
                                   dir.file("canaux.dsc"), "-p", kVoice, "-i", dir.file("in.items"), "-o",
                                   dir.file("out.items"), "-e", dir.file("engine.log")};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  SycProcess* engine = nullptr;
  EXPECT_EQ(SycMain(static_cast<int>(args.size()), argv.data(), SYC_MAIN_INIT, &engine, nullptr), 0)
      << dir.read("engine.log");
  if (engine != nullptr) SycMain(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &engine, nullptr);
  diphone_test::Wave w;
  w.rate = kRate;
  for (const diphone_test::Item& item : diphone_test::read_item_file(dir.file("out.items"))) {
    if (item.kind == SYC_SIG) {
      for (size_t i = 0; i + 1 < item.payload.size(); i += 2)
        w.samples.push_back(static_cast<int16_t>(kvx::get_le16(item.payload.data() + i)));
    } else if (item.kind == SYC_SIL && item.payload.empty()) {
      w.samples.insert(w.samples.end(), static_cast<size_t>(int64_t{item.value} * kRate / 1000), 0);
    }
  }
  return w;
}

// The speech wavegen gets from a server on the demo's configuration,
// copied into dir beside the voice.
std::vector<int16_t> server_speech(const TempDir& dir) {
  write_voice(dir);
  for (const char* file : {"voix.dsc", "canaux.dsc", "rsrc.dsc"})
    fs::copy_file(kSource + "/demo/" + file, dir.file(file), fs::copy_options::overwrite_existing);
  fs::create_directories(dir.file("out"));
  dir.write("text.txt", kText);
  kvx::test::TestServer server(dir);
  kvx::test::TestMode mode;
  mode.voice = kVoice;
  mode.mode_file = kSource + "/demo/Data/us16.inf";
  std::vector<int16_t> samples;
  [&] {
    ASSERT_TRUE(server.start(KVX_SERVER, {mode})) << server.log();
    const kvx::test::ProgramResult spoken = kvx::test::run_program(
        KVX_WAVEGEN, {"text.txt", "out.wav", "-v", kVoice, "-d", "0"}, kvx::test::client_setup(dir, server.port()));
    ASSERT_EQ(spoken.exit_status, 0) << dir.read("out/us16.log") << server.log();
    std::string why;
    const auto wave = kvx::test::read_wave_file(dir.file("out.wav"), &why);
    ASSERT_TRUE(wave.has_value()) << why;
    ASSERT_EQ(wave->bits_per_sample, 16);
    ASSERT_EQ(wave->samples_per_sec, static_cast<uint32_t>(kRate));
    for (size_t i = 0; i + 1 < wave->data.size(); i += 2)
      samples.push_back(static_cast<int16_t>(kvx::get_le16(&wave->data[i])));
  }();
  return samples;
}

TEST(HnmServer, AUnitSelectionVoiceSpeaksProsoText) {
  const TempDir engine_dir;
  const diphone_test::Wave expected = engine_speech(engine_dir);
  ASSERT_FALSE(expected.samples.empty()) << engine_dir.read("engine.log");

  const TempDir server_dir;
  const std::vector<int16_t> spoken = server_speech(server_dir);
  if (testing::Test::HasFatalFailure()) return;
  double energy = 0;
  for (int16_t x : spoken) energy += static_cast<double>(x) * x;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(std::max<size_t>(spoken.size(), 1))), 100.0) << "silent speech";
  EXPECT_EQ(spoken, expected.samples) << spoken.size() << " samples from the server, " << expected.samples.size()
                                      << " from the engine";
  // 100 ms of pause, 60 ms of sl, then the flat vowel: its middle at 150 Hz.
  const size_t vowel = (100 + 60) * kRate / 1000;
  ASSERT_GT(spoken.size(), vowel + 4800);
  EXPECT_NEAR(diphone_test::f0_autocorrelation(spoken.data() + vowel + 1200, 2400, kRate), 150.0, 3.0);
}

}  // namespace

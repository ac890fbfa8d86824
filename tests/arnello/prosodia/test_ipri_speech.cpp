// Italian text speaks through the speech server: the whole chain (front
// end, ippi, ieti, ipho, ipri, appr, rgl, tds, waveout) on an Italian voice
// whose rule file maps the engine's phones onto the voice's; wavegen's
// WAVE file lasts as long as the phonemes and silences that the Italian
// engine gives the text. The synthetic test voice always; the demo's
// itatxt16 (ita16 converted from festvox-itapc16k, with the demo's rule
// file and voice line) when the package is in the download cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tests/tools/festvox/demo_package.h"
#include "tests/tools/support/client_config.h"
#include "tests/tools/support/wave_reader.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = KVX_TEST_DATA_DIR;
const std::string kLexicon = KVX_BINARY_DIR "/arnello/etichettatore/fw.dat";

struct ItalianVoice {
  std::string name;
  std::string line;   // its voice-table line
  std::string rules;  // its rule file, which the line names
};

const ItalianVoice kSynthetic = {
    "itt16", "itt16 it.iso8859-1 - M 0 55 0 0 0 100 - tst_it.rgl voices/tst16/tst16.dsc LIN",
    kData + "/tst_it.rgl"};

// The demo's own line and rule file.
ItalianVoice demo_voice() {
  const std::string table = kvx::test::read_file(KVX_SOURCE_DIR "/demo/voix.dsc");
  const size_t at = table.find("\nitatxt16 ");
  return {"itatxt16", table.substr(at + 1, table.find('\n', at + 1) - at - 1), KVX_SOURCE_DIR "/demo/itatxt16.rgl"};
}

// The voice's table, rule file, channels and resources in dir (the voice's
// dictionary is already there).
void write_engine_files(const kvx::test::TempDir& dir, const ItalianVoice& v) {
  // The line names the rule file by the file's own name.
  fs::copy_file(v.rules, dir.file(fs::path(v.rules).filename().string()));
  dir.write("voix.dsc", v.line + "\n");
  dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir: .\nSyc.Synthe.V1.RglDir: .\nSyc.Italiano.Etichetta.Lessico: " +
                            kLexicon + "\n");
  const std::string n = v.name;
  dir.write("canaux.dsc",
            "PROCES " + n + "\nIN\nmdl wininput\ni/o null\nvox " + n +
                "\nSYN\nmdl predoc ini ippi ieti ipho ipri appr rgl tds\nvox " + n +
                "\nOUT\nmdl waveout\ni/o null\nvox " + n + "\nprm -n 16000 -k l\n"
                "PROCES prosody\nIN\nmdl predoc ini\ni/o plain\nvox " + n +
                "\nSYN\nmdl ippi ieti ipho ipri\nvox " + n + "\nOUT\nmdl null\ni/o plain\nvox " + n + "\n");
  fs::create_directories(dir.file("out"));
}

// The milliseconds of the phonemes and silences the Italian engine gives
// the text (sycrun on the chain up to ipri).
int engine_ms(const kvx::test::TempDir& dir, const std::string& text) {
  const kvx::test::ProgramResult r = kvx::test::run_program(
      KVX_SYCRUN, {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-p", "prosody", "-i",
                   dir.write("in.txt", text), "-o", dir.file("items.txt"), "-e", dir.file("sycrun.log"), "-r",
                   dir.file("rsrc.dsc")});
  EXPECT_EQ(r.exit_status, 0) << dir.read("sycrun.log");
  int ms = 0;
  std::istringstream items(dir.read("items.txt"));
  for (std::string line; std::getline(items, line);) {
    // "SYC_PHO          a  [175,0] 170 [150,0]": the duration follows the
    // first point; "SYC_SIL          1000 ms".
    if (line.rfind("SYC_PHO ", 0) == 0 && line.find(']') != std::string::npos)
      ms += std::atoi(line.c_str() + line.find(']') + 1);
    if (line.rfind("SYC_SIL ", 0) == 0) ms += std::atoi(line.c_str() + 8);
  }
  return ms;
}

// Speaks the text file through the server on the voice and checks the
// WAVE file against the engine's phonemes.
void expect_speech(const kvx::test::TempDir& dir, const ItalianVoice& v, const std::string& text) {
  write_engine_files(dir, v);
  const int want_ms = engine_ms(dir, text);
  ASSERT_GT(want_ms, 1000);

  dir.write("text.txt", text);
  kvx::test::TestServer server(dir);
  kvx::test::TestMode mode;
  mode.voice = v.name;
  mode.command_line = "-r rsrc.dsc -v voix.dsc -c canaux.dsc -p " + v.name + " -e out/engine.log";
  ASSERT_TRUE(server.start(KVX_SERVER, {mode})) << server.log();
  const kvx::test::ProgramResult spoken = kvx::test::run_program(
      KVX_WAVEGEN, {"text.txt", "out.wav", "-v", v.name, "-d", "0"}, kvx::test::client_setup(dir, server.port()));
  ASSERT_EQ(spoken.exit_status, 0) << dir.read("out/engine.log") << server.log();
  std::string why;
  const auto wave = kvx::test::read_wave_file(dir.file("out.wav"), &why);
  ASSERT_TRUE(wave.has_value()) << why;
  ASSERT_EQ(wave->bits_per_sample, 16);
  ASSERT_EQ(wave->samples_per_sec, 16000u);
  const double ms = 1000.0 * static_cast<double>(wave->data.size() / 2) / 16000.0;
  EXPECT_NEAR(ms, want_ms, want_ms * 0.05) << dir.read("out/engine.log");
  // Not silence.
  int loud = 0;
  for (size_t i = 0; i + 1 < wave->data.size(); i += 2) {
    const int16_t x = static_cast<int16_t>(wave->data[i] | (wave->data[i + 1] << 8));
    if (x > 1000 || x < -1000) ++loud;
  }
  EXPECT_GT(loud, 1000);
}

TEST(IpriSpeech, SyntheticItalianVoiceSpeaksText) {
  kvx::test::TempDir dir;
  ASSERT_TRUE(kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok());
  expect_speech(dir, kSynthetic, kvx::test::read_file(kData + "/speech_in.txt"));
}

TEST(IpriSpeech, DemoVoiceSpeaksItsText) {
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  kvx::festvox::test::convert_cached_package(
      {"festvox-itapc16k", "usr/share/festival/voices/italian/pc_diphone/group/pc_diphone.group", "ita_phones.csv"},
      "ita16", "it", dir, dir.file("voices/ita16"), &dictionary);
  if (IsSkipped() || HasFatalFailure()) return;
  expect_speech(dir, demo_voice(), kvx::test::read_file(KVX_SOURCE_DIR "/demo/text/itatxt16.txt"));
}

}  // namespace

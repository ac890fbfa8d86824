// Italian text speaks through the speech server: the whole chain (front
// end, ippi, ieti, ipho, ipri, appr, rgl, tds, waveout) on a synthetic
// Italian test voice whose rule file maps the engine's phones onto the
// voice's; wavegen's WAVE file lasts as long as the phonemes and silences
// that the Italian engine gives the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tests/tools/support/client_config.h"
#include "tests/tools/support/wave_reader.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = KVX_TEST_DATA_DIR;
const std::string kLexicon = KVX_BINARY_DIR "/arnello/tagger/fw.dat";

// An Italian voice on the synthetic dictionary, the chain and the
// resources, in dir.
void write_engine_files(const kvx::test::TempDir& dir) {
  ASSERT_TRUE(kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok());
  fs::copy_file(kData + "/tst_it.rgl", dir.file("tst_it.rgl"));
  dir.write("voix.dsc", "itt16 it.iso8859-1 - M 0 55 0 0 0 100 - tst_it.rgl voices/tst16/tst16.dsc LIN\n");
  dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir: .\nSyc.Synthe.V1.RglDir: .\nSyc.Italiano.Etichetta.Lessico: " +
                            kLexicon + "\n");
  dir.write("canaux.dsc",
            "PROCES itt16\nIN\nmdl wininput\ni/o null\nvox itt16\n"
            "SYN\nmdl predoc ini ippi ieti ipho ipri appr rgl tds\nvox itt16\n"
            "OUT\nmdl waveout\ni/o null\nvox itt16\nprm -n 16000 -k l\n"
            "PROCES prosody\nIN\nmdl predoc ini\ni/o plain\nvox itt16\n"
            "SYN\nmdl ippi ieti ipho ipri\nvox itt16\nOUT\nmdl null\ni/o plain\nvox itt16\n");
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
    std::istringstream w(line);
    std::string kind, name, f0;
    int value = 0;
    if (line.rfind("SYC_PHO ", 0) == 0 && w >> kind >> name >> f0 >> f0 >> value) ms += value;
    if (line.rfind("SYC_SIL ", 0) == 0 && w >> kind >> value) ms += value;
  }
  return ms;
}

TEST(IpriSpeech, ItalianTextBecomesAWaveOfItsPhonemes) {
  kvx::test::TempDir dir;
  write_engine_files(dir);
  if (HasFatalFailure()) return;
  const std::string text = kvx::test::read_file(kData + "/speech_in.txt");
  const int want_ms = engine_ms(dir, text);
  ASSERT_GT(want_ms, 1000);

  dir.write("text.txt", text);
  kvx::test::TestServer server(dir);
  kvx::test::TestMode mode;
  mode.voice = "itt16";
  mode.command_line = "-r rsrc.dsc -v voix.dsc -c canaux.dsc -p itt16 -e out/itt16.log";
  ASSERT_TRUE(server.start(KVX_SERVER, {mode})) << server.log();
  const kvx::test::ProgramResult spoken = kvx::test::run_program(
      KVX_WAVEGEN, {"text.txt", "out.wav", "-v", "itt16", "-d", "0"}, kvx::test::client_setup(dir, server.port()));
  ASSERT_EQ(spoken.exit_status, 0) << dir.read("out/itt16.log") << server.log();
  std::string why;
  const auto wave = kvx::test::read_wave_file(dir.file("out.wav"), &why);
  ASSERT_TRUE(wave.has_value()) << why;
  ASSERT_EQ(wave->bits_per_sample, 16);
  ASSERT_EQ(wave->samples_per_sec, 16000u);
  const double ms = 1000.0 * static_cast<double>(wave->data.size() / 2) / 16000.0;
  EXPECT_NEAR(ms, want_ms, want_ms * 0.15) << dir.read("out/itt16.log");
  // Not silence.
  int loud = 0;
  for (size_t i = 0; i + 1 < wave->data.size(); i += 2) {
    const int16_t x = static_cast<int16_t>(wave->data[i] | (wave->data[i + 1] << 8));
    if (x > 1000 || x < -1000) ++loud;
  }
  EXPECT_GT(loud, 1000);
}

}  // namespace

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
#include "tests/tools/support/spoken_text.h"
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

// Speaks the text file through the server on the voice and checks the
// WAVE file against the engine's phonemes (sycrun on the chain up to ipri).
void expect_speech(const kvx::test::TempDir& dir, const ItalianVoice& v, const std::string& text) {
  write_engine_files(dir, v);
  const int want_ms = kvx::test::sycrun_text_ms(KVX_SYCRUN, dir, text);
  ASSERT_GT(want_ms, 1000);
  dir.write("text.txt", text);
  const std::vector<int16_t> samples = kvx::test::speak_text_file(
      KVX_SERVER, KVX_WAVEGEN, dir, v.name, "-r rsrc.dsc -v voix.dsc -c canaux.dsc -p " + v.name + " -e out/engine.log");
  ASSERT_FALSE(samples.empty());
  EXPECT_NEAR(kvx::test::samples_ms(samples), want_ms, want_ms * 0.05) << dir.read("out/engine.log");
  EXPECT_GT(kvx::test::loud_samples(samples), 1000);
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

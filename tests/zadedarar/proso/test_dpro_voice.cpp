// German speaks: every phoneme label dpro can write reaches a phone of the
// voice through its rule file (the synthetic test voice with data/
// tst_de.rgl; the generated deu16's phones with the demo's detxt16.rgl;
// kal16 with the demo's dekaltxt16.rgl when its Debian package is in the
// download cache), and German text runs through the German chain and the
// diphone back end behind the speech server: on the synthetic voice as
// long as the phonemes and pauses dpro gives it, on kal16 and on deu16
// when the set-up generated it (the demo's voice line with the test's
// channel, and then the demo's own configuration as scripts/demo.sh runs
// it) as non-silent speech with a male voice's median F0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tests/tools/festvox/demo_package.h"
#include "tests/tools/support/client_config.h"
#include "tests/tools/support/spoken_text.h"
#include "tests/zezizo1/tds/diphone_bench.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"
#include "zadedarar/proso/ptools.h"

namespace {

namespace fs = std::filesystem;

struct GermanVoice {
  std::string name;
  std::string line;   // its voice-table line
  std::string rules;  // its rule file, which the line names
};

const GermanVoice kSynthetic = {"detst16", "detst16 de.iso8859-1 - M 0 0 0 0 0 100 - tst_de.rgl voices/tst16/tst16.dsc LIN",
                                KVX_TEST_DATA_DIR "/tst_de.rgl"};

// A German text voice of the demo: its line in demo/voix.dsc and the rule
// file of its name.
GermanVoice demo_voice(const std::string& name) {
  const std::string table = kvx::test::read_file(KVX_SOURCE_DIR "/demo/voix.dsc");
  const size_t at = table.find("\n" + name + " ");
  EXPECT_NE(at, std::string::npos) << name;
  if (at == std::string::npos) return {name, "", ""};
  const std::string line = table.substr(at + 1, table.find('\n', at + 1) - at - 1);
  EXPECT_NE(line.find(" " + name + ".rgl "), std::string::npos) << line;
  return {name, line, KVX_SOURCE_DIR "/demo/" + name + ".rgl"};
}

// Statements, a yes/no question and a question word, numbers, a date, a
// compound and an abbreviation, in ISO 8859-1.
const char kText[] =
    "Am 3. Mai 2024 f\xE4hrt der Zug um 14:30 Uhr vom Hauptbahnhof ab. Kommst du morgen mit? "
    "Wie viele Kinder spielen im Garten, z.B. mit dem Ball?\n";

const char* const kMorphKeys[][2] = {
    {"GTwolLex", "gtwol.lex"},     {"GTwolGram", "gtwol.gram"},   {"PTwolLex0", "ptwol0.lex"},
    {"PTwolGram0", "ptwol0.gram"}, {"PTwolLex1", "ptwol1.lex"},   {"PTwolGram1", "ptwol1.gram"},
    {"FuncLex", "funclex.lex"},    {"MorphLex", "morphlex.lex"},  {"PropLex", "proplex.lex"},
    {"ClusLex", "cluslex.lex"},    {"WordGram", "wordgram.gram"},
};

// Every label dpro writes: the inventory's labels but "ts" (written as
// "t." and "s."), and the pause ":".
std::vector<std::string> dpro_labels() {
  std::vector<std::string> labels;
  std::istringstream in(ptools_inventory_text());
  for (std::string label; in >> label;) {
    if (label != "ts") labels.push_back(label);
  }
  labels.push_back(":");
  return labels;
}

// The voice's rule file, table and resources in dir, and three engine
// runs: "german" up to dpro and "matched" (plain phoneme items into appr),
// plain items in and out; "speech" behind the server.
void write_engine_files(const kvx::test::TempDir& dir, const GermanVoice& v) {
  fs::copy_file(v.rules, dir.file(fs::path(v.rules).filename().string()), fs::copy_options::overwrite_existing);
  dir.write("voix.dsc", v.line + "\n");
  std::string resources = "Syc.Synthe.V1.DescDir: " + dir.path().string() + "\nSyc.Synthe.V1.RglDir: " +
                          dir.path().string() + "\n";
  for (const auto& key : kMorphKeys)
    resources += std::string("Syc.ZadedarAR.Morph.") + key[0] + ": " + KVX_BINARY_DIR "/synth/german/morph/" + key[1] + "\n";
  dir.write("rsrc.dsc", resources);
  const std::string german = "gppg dmor dpar dpro";
  dir.write("canaux.dsc", "PROCES german\nIN\nmdl predoc ini\ni/o plain\nvox " + v.name + "\nSYN\nmdl " + german +
                              "\nvox " + v.name + "\nOUT\nmdl null\ni/o plain\nvox " + v.name +
                              "\nPROCES matched\nIN\nmdl null\ni/o plain\nvox " + v.name + "\nSYN\nmdl appr\nvox " +
                              v.name + "\nOUT\nmdl null\ni/o plain\nvox " + v.name + "\nPROCES speech\nIN\nmdl "
                              "wininput\ni/o null\nvox " + v.name + "\nSYN\nmdl predoc ini " + german +
                              " appr rgl tds\nvox " + v.name + "\nOUT\nmdl waveout\ni/o null\nvox " + v.name +
                              "\nprm -n 16000 -k l\n");
  fs::create_directories(dir.file("out"));
}

// The items sycrun writes for input on the process.
std::string run_items(const kvx::test::TempDir& dir, const std::string& process, const std::string& input) {
  const kvx::test::ProgramResult r = kvx::test::run_program(
      KVX_SYCRUN, {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-p", process, "-i",
                   dir.write("in.txt", input), "-o", dir.file("items.txt"), "-e", dir.file("sycrun.log"), "-r",
                   dir.file("rsrc.dsc")});
  EXPECT_EQ(r.exit_status, 0) << dir.read("sycrun.log");
  return dir.read("items.txt");
}

// Each label as a voiced phoneme item of 80 ms through appr: every one
// comes out as phones of the voice (pf, ts and the nasal vowels as two).
void expect_every_label_reaches_a_phone(const kvx::test::TempDir& dir, const GermanVoice& v,
                                        const std::set<std::string>& phones) {
  write_engine_files(dir, v);
  std::string input;
  const std::vector<std::string> labels = dpro_labels();
  for (const std::string& label : labels) input += "SYC_PHO " + label + " [100,0] 80 [110,0]\n";
  input += "SYC_FLUSH 0\n";
  const std::vector<std::string> matched = kvx::test::item_phoneme_labels(run_items(dir, "matched", input), {});
  const std::string log = dir.read("sycrun.log");
  EXPECT_EQ(log.find("n'a pas ete transforme"), std::string::npos) << log;
  EXPECT_GE(matched.size(), labels.size()) << log;
  for (const std::string& phone : matched) EXPECT_TRUE(phones.count(phone)) << phone << " is no phone of " << v.name;
}

TEST(DproVoice, EveryLabelReachesAPhoneOfTheSyntheticVoice) {
  kvx::test::TempDir dir;
  const kvx::voicekit::VoiceSetup synth = kvx::voicekit::synth_voice();
  ASSERT_TRUE(kvx::voicekit::write_voice(synth, dir.file("voices/tst16")).ok());
  std::set<std::string> phones;
  for (const kvx::voicekit::Phone& p : synth.dictionary.phones) phones.insert(p.label);
  expect_every_label_reaches_a_phone(dir, kSynthetic, phones);
}

// The German text through the server on the voice: as long as dpro's
// phonemes and pauses say, plus up to edges_ms for the silences the
// matcher puts around each sentence; not silence. The samples.
std::vector<int16_t> expect_speech(const kvx::test::TempDir& dir, const GermanVoice& v, const std::string& text,
                                   int edges_ms) {
  const int want_ms = kvx::test::items_ms(run_items(dir, "german", text));
  EXPECT_GT(want_ms, 3000) << dir.read("sycrun.log");
  dir.write("text.txt", text);
  const std::vector<int16_t> samples = kvx::test::speak_text_file(
      KVX_SERVER, KVX_WAVEGEN, dir, v.name, "-r rsrc.dsc -v voix.dsc -c canaux.dsc -p speech -e out/engine.log");
  if (samples.empty()) {
    ADD_FAILURE() << "no speech\n" << dir.read("out/engine.log");
    return samples;
  }
  const double ms = kvx::test::samples_ms(samples);
  EXPECT_GE(ms, want_ms * 0.95) << dir.read("out/engine.log");
  EXPECT_LE(ms, want_ms * 1.05 + edges_ms) << dir.read("out/engine.log");
  EXPECT_GT(kvx::test::loud_samples(samples), 1000);
  return samples;
}

TEST(DproVoice, GermanTextSpeaksOnTheSyntheticVoice) {
  kvx::test::TempDir dir;
  ASSERT_TRUE(kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok());
  write_engine_files(dir, kSynthetic);
  expect_speech(dir, kSynthetic, kText, 0);
}

// kal16 converted from its cached package into dir/voices/kal16 (the
// test skips when the package is not cached).
void convert_kal16(const kvx::test::TempDir& dir, kvx::voicekit::Dictionary* dictionary) {
  kvx::festvox::test::convert_cached_package(
      {"festvox-kallpc16k", "usr/share/festival/voices/english/kal_diphone/group/kallpc16k.group", "kal_phones.csv"},
      "kal16", "en.USA", dir, dir.file("voices/kal16"), dictionary);
}

// Speech of a male voice: its median F0 in 70-200 Hz.
void expect_male_f0(const std::vector<int16_t>& samples) {
  const double f0 = diphone_test::median_f0({16000, samples});
  EXPECT_GE(f0, 70.0) << "0: no voiced frame";
  EXPECT_LE(f0, 200.0);
}

TEST(DproVoice, EveryLabelReachesAKal16PhoneAndGermanSpeaksOnIt) {
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  convert_kal16(dir, &dictionary);
  if (IsSkipped() || HasFatalFailure()) return;
  std::set<std::string> phones;
  for (const kvx::voicekit::Phone& p : dictionary.phones) phones.insert(p.label);
  const GermanVoice v = demo_voice("dekaltxt16");
  expect_every_label_reaches_a_phone(dir, v, phones);
  // kal16's silence units last up to about 400 ms a sentence.
  const std::vector<int16_t> samples =
      expect_speech(dir, v, kvx::test::read_file(KVX_SOURCE_DIR "/demo/text/detxt16.txt"), 4 * 400);
  expect_male_f0(samples);
}

TEST(DproVoice, EveryLabelIsAPhoneOfTheGeneratedVoiceButThePause) {
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  kvx::festvox::test::write_phone_table_voice("de_phones.csv", "deu16", "de", dir.file("voices/deu16"), &dictionary);
  if (HasFatalFailure()) return;
  std::set<std::string> phones;
  for (const kvx::voicekit::Phone& p : dictionary.phones) phones.insert(p.label);
  expect_every_label_reaches_a_phone(dir, demo_voice("detxt16"), phones);
}

TEST(DproVoice, GermanSpeaksOnTheGeneratedVoice) {
  kvx::test::TempDir dir;
  if (!kvx::festvox::test::link_generated_voice("deu16", dir))
    GTEST_SKIP() << "deu16 is not in demo/voices: scripts/setup.sh generates it when espeak-ng can be installed";
  const GermanVoice v = demo_voice("detxt16");
  write_engine_files(dir, v);
  // Its silence units last up to about 400 ms a sentence.
  const std::vector<int16_t> samples =
      expect_speech(dir, v, kvx::test::read_file(KVX_SOURCE_DIR "/demo/text/detxt16.txt"), 4 * 400);
  expect_male_f0(samples);
}

// The demo's own configuration (voice table, channel description,
// resources, rule files and the voice's command line from its mode file)
// behind the server, the morphology in data/ where scripts/demo.sh links
// it: wavegen speaks the demo's German text with a male voice's F0.
void expect_demo_speaks(const kvx::test::TempDir& dir, const std::string& voice) {
  for (const auto& entry : fs::directory_iterator(KVX_SOURCE_DIR "/demo")) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".rgl" || ext == ".dsc") fs::copy_file(entry.path(), dir.file(entry.path().filename().string()));
  }
  fs::create_directories(dir.file("out"));
  fs::create_directories(dir.file("data"));
  for (const auto& key : kMorphKeys)
    fs::copy_file(std::string(KVX_BINARY_DIR "/synth/german/morph/") + key[1], dir.file(std::string("data/") + key[1]));
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);  // the abbreviation tables, as the demo sets it
  const std::string mode = kvx::test::read_file(KVX_SOURCE_DIR "/demo/Data/" + voice + ".inf");
  const size_t at = mode.find("CustomCmdLine=") + 14;
  const std::string command_line = mode.substr(at, mode.find('\n', at) - at);
  ASSERT_NE(command_line.find("-p " + voice + " "), std::string::npos) << command_line;
  dir.write("text.txt", kvx::test::read_file(KVX_SOURCE_DIR "/demo/text/detxt16.txt"));
  const std::vector<int16_t> samples = kvx::test::speak_text_file(KVX_SERVER, KVX_WAVEGEN, dir, voice, command_line);
  ASSERT_FALSE(samples.empty()) << dir.read("out/" + voice + ".log");
  EXPECT_GT(kvx::test::samples_ms(samples), 5000.0) << dir.read("out/" + voice + ".log");
  EXPECT_GT(kvx::test::loud_samples(samples), 1000);
  expect_male_f0(samples);
}

TEST(DproVoice, TheDemoSpeaksGermanOnKal16) {
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  convert_kal16(dir, &dictionary);
  if (IsSkipped() || HasFatalFailure()) return;
  expect_demo_speaks(dir, "dekaltxt16");
}

TEST(DproVoice, TheDemoSpeaksGermanOnTheGeneratedVoice) {
  kvx::test::TempDir dir;
  if (!kvx::festvox::test::link_generated_voice("deu16", dir))
    GTEST_SKIP() << "deu16 is not in demo/voices: scripts/setup.sh generates it when espeak-ng can be installed";
  expect_demo_speaks(dir, "detxt16");
}

}  // namespace

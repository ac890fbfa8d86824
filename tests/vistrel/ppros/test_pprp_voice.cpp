// Every phoneme the Polish prosody module emits reaches a phone of the
// voice that speaks it: a Polish text holding all of them runs through
// pppp, pphp and pprp, and then through the unit matcher appr on the voice
// with its rule file; each phoneme comes out of appr as one phone of the
// voice's dictionary. The synthetic test voice always (its rule file in
// data/); the demo's pltxt16 on the phones of the generated pol16 always;
// the demo's plitatxt16 (ita16 converted from festvox-itapc16k, with the
// demo's rule file and voice line) when the package is in the download
// cache. Then Polish text speaks through the server on each, and on pol16
// itself when the set-up generated it, where the demo's sentences ask no
// diphone the voice lacks (answered with its fallback unit).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tests/tools/festvox/demo_chain.h"
#include "tests/tools/festvox/demo_package.h"
#include "tests/tools/support/spoken_text.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"
#include "vistrel/ppros/prp_model.h"

namespace {

namespace fs = std::filesystem;

struct PolishVoice {
  std::string name;
  std::string line;   // its voice-table line
  std::string rules;  // its rule file, which the line names
};

// y, ki, gi, ch, ś, ź, c, dz, cz, dż, ć, dź, ń, ę and ą, r, ł and j among
// the others.
const char kText[] =
    "Chyba kiedy\xB6, g\xEAsty dzwon, czyli d\xBF" "em, \xE6ma, d\xBCwig, \xBCle ko\xF1, \xB3\xB1ka, \xBF" "aba, "
    "fotel i w\xF3r, cena gips, zupa, szum, jest noc.\n";

// A Polish text voice of the demo: its line in demo/voix.dsc and the rule
// file of its name.
PolishVoice demo_voice(const std::string& name) {
  const std::string table = kvx::test::read_file(KVX_SOURCE_DIR "/demo/voix.dsc");
  const size_t at = table.find("\n" + name + " ");
  EXPECT_NE(at, std::string::npos) << name;
  if (at == std::string::npos) return {name, "", ""};
  return {name, table.substr(at + 1, table.find('\n', at + 1) - at - 1), KVX_SOURCE_DIR "/demo/" + name + ".rgl"};
}

// The milliseconds of the phonemes and pauses that pprp gives the text
// and the labels of the phoneme items that the chain of the named process
// writes for the text (pauses and silences left out).
std::vector<std::string> phonemes(const kvx::test::TempDir& dir, const std::string& process,
                                  const std::string& text = kText, int* ms = nullptr) {
  const kvx::test::ProgramResult r = kvx::test::run_program(
      KVX_SYCRUN, {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-p", process, "-i",
                   dir.write("in.txt", text), "-o", dir.file("items.txt"), "-e", dir.file("sycrun.log"), "-r",
                   dir.file("rsrc.dsc")});
  EXPECT_EQ(r.exit_status, 0) << dir.read("sycrun.log");
  std::vector<std::string> labels;
  std::istringstream items(dir.read("items.txt"));
  for (std::string line; std::getline(items, line);) {
    std::istringstream words(line);
    std::string kind;
    std::string label;
    if (!(words >> kind >> label) || kind != "SYC_PHO") continue;
    // "SYC_PHO  a  [ 65,0] 86 [ 65,250]": the duration follows the first point.
    if (ms != nullptr && line.find(']') != std::string::npos) *ms += std::atoi(line.c_str() + line.find(']') + 1);
    if (label != "#" && label != "sl") labels.push_back(label);
  }
  return labels;
}

// The voice's rule file, table, resources and three engine runs in dir:
// "polish" up to pprp and "matched" up to appr, plain items in and out,
// "text" the same as "matched" for other text; "speech" behind the server.
void write_engine_files(const kvx::test::TempDir& dir, const PolishVoice& v) {
  fs::copy_file(v.rules, dir.file(fs::path(v.rules).filename().string()));
  dir.write("voix.dsc", v.line + "\n");
  dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir: " + dir.path().string() + "\nSyc.Synthe.V1.RglDir: " +
                            dir.path().string() + "\n" + kvx::test::read_file(KVX_BINARY_DIR "/vistrel/pphon/rsrc.dsc"));
  std::string channels;
  for (const char* process : {"polish", "matched"}) {
    channels += std::string("PROCES ") + process + "\nIN\nmdl predoc ini\ni/o plain\nvox " + v.name +
                "\nSYN\nmdl pppp pphp pprp" + (process == std::string("matched") ? " appr" : "") + "\nvox " +
                v.name + "\nOUT\nmdl null\ni/o plain\nvox " + v.name + "\n";
  }
  channels += "PROCES text\nIN\nmdl predoc ini\ni/o plain\nvox " + v.name + "\nSYN\nmdl pppp pphp pprp appr\nvox " +
              v.name + "\nOUT\nmdl null\ni/o plain\nvox " + v.name + "\n";
  channels += "PROCES speech\nIN\nmdl wininput\ni/o null\nvox " + v.name +
              "\nSYN\nmdl predoc ini pppp pphp pprp appr rgl tds\nvox " + v.name +
              "\nOUT\nmdl waveout\ni/o null\nvox " + v.name + "\nprm -n 16000 -k l\n";
  dir.write("canaux.dsc", channels);
  fs::create_directories(dir.file("out"));
}

void expect_every_phoneme_reaches_a_phone(const kvx::test::TempDir& dir, const PolishVoice& v,
                                          const std::set<std::string>& phones) {
  write_engine_files(dir, v);
  const std::vector<std::string> polish = phonemes(dir, "polish");
  // The text holds every phoneme of the table but the pause.
  const std::set<std::string> said(polish.begin(), polish.end());
  for (int row = 0; row < PRP_TABLE_ROWS - 1; ++row) {
    std::string name(pprp_output_name(row), 2);
    if (name[1] == ' ') name.pop_back();
    EXPECT_TRUE(said.count(name)) << "the text lacks " << name;
  }
  const std::vector<std::string> matched = phonemes(dir, "matched");
  ASSERT_EQ(matched.size(), polish.size()) << "a phoneme was lost or became a silence\n" << dir.read("sycrun.log");
  for (size_t i = 0; i < matched.size(); ++i)
    EXPECT_TRUE(phones.count(matched[i])) << polish[i] << " became " << matched[i] << ", no phone of " << v.name;
}

const PolishVoice kSynthetic = {"pltst16",
                                "pltst16 pl.iso8859-2 - M 0 186 0 0 0 100 - tst_pl.rgl voices/tst16/tst16.dsc LIN",
                                KVX_TEST_DATA_DIR "/tst_pl.rgl"};

TEST(PprpVoice, EveryPhonemeReachesAPhoneOfTheSyntheticVoice) {
  kvx::test::TempDir dir;
  const kvx::voicekit::VoiceSetup synth = kvx::voicekit::synth_voice();
  ASSERT_TRUE(kvx::voicekit::write_voice(synth, dir.file("voices/tst16")).ok());
  std::set<std::string> phones;
  for (const kvx::voicekit::Phone& p : synth.dictionary.phones) phones.insert(p.label);
  expect_every_phoneme_reaches_a_phone(dir, kSynthetic, phones);
}

// The client's Polish text through the server on the voice (its engine
// files written): wavegen's WAVE file lasts as long as the phonemes and
// pauses pprp gives the text, plus up to edges_ms for the silences the
// matcher puts before and after each sentence (they keep the length of
// the voice's silence units), and is not silence.
void expect_speech(const kvx::test::TempDir& dir, const PolishVoice& v, const std::string& text, int edges_ms) {
  int want_ms = 0;
  phonemes(dir, "polish", text, &want_ms);
  ASSERT_GT(want_ms, 1000);
  kvx::test::expect_speech_lasts(KVX_SERVER, KVX_WAVEGEN, dir, v.name,
                                 "-r rsrc.dsc -v voix.dsc -c canaux.dsc -p speech -e out/engine.log", text, want_ms,
                                 edges_ms);
}

TEST(PprpVoice, PolishTextSpeaksOnTheSyntheticVoice) {
  kvx::test::TempDir dir;
  ASSERT_TRUE(kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok());
  write_engine_files(dir, kSynthetic);
  expect_speech(dir, kSynthetic, kText, 0);
}

TEST(PprpVoice, EveryPhonemeReachesAPhoneOfTheDemoVoiceWhichSpeaks) {
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  kvx::festvox::test::convert_cached_package(
      {"festvox-itapc16k", "usr/share/festival/voices/italian/pc_diphone/group/pc_diphone.group", "ita_phones.csv"},
      "ita16", "it", dir, dir.file("voices/ita16"), &dictionary);
  if (IsSkipped() || HasFatalFailure()) return;
  std::set<std::string> phones;
  for (const kvx::voicekit::Phone& p : dictionary.phones) phones.insert(p.label);
  expect_every_phoneme_reaches_a_phone(dir, demo_voice("plitatxt16"), phones);
  // And the demo's three sentences speak on it; ita16's silence units last
  // up to about 400 ms a sentence.
  expect_speech(dir, demo_voice("plitatxt16"), kvx::test::read_file(KVX_SOURCE_DIR "/demo/text/pltxt16.txt"),
                3 * 400);
}

TEST(PprpVoice, EveryPhonemeReachesAPhoneOfTheGeneratedVoice) {
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  kvx::festvox::test::write_phone_table_voice("pl_phones.csv", "pol16", "pl", dir.file("voices/pol16"), &dictionary);
  if (HasFatalFailure()) return;
  std::set<std::string> phones;
  for (const kvx::voicekit::Phone& p : dictionary.phones) phones.insert(p.label);
  expect_every_phoneme_reaches_a_phone(dir, demo_voice("pltxt16"), phones);
}

TEST(PprpVoice, TheDemoSentencesSpeakOnTheGeneratedVoice) {
  kvx::test::TempDir dir;
  if (!kvx::festvox::test::link_generated_voice("pol16", dir))
    GTEST_SKIP() << "pol16 is not in demo/voices: scripts/setup.sh generates it when espeak-ng can be installed";
  const PolishVoice v = demo_voice("pltxt16");
  write_engine_files(dir, v);
  const std::string text = kvx::test::read_file(KVX_SOURCE_DIR "/demo/text/pltxt16.txt");
  // Nasal vowels before stops and fricatives, voicing across words and
  // through a cluster, x voiced, voiceless obstruents before w.
  const std::string clusters =
      "Pi\xEA\xE6 litr\xF3w wody jest wy\xBF" "ej ni\xBF setnych z\xB3otych, a r\xEA" "ka z\xB1" "b jest dobra.\n";
  for (const std::string& sample : {text, std::string(kText), clusters}) {
    const kvx::test::ProgramResult r = kvx::test::run_program(
        KVX_SYCRUN, {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-p", "text", "-i",
                     dir.write("text.in", sample), "-o", dir.file("text.items"), "-e", dir.file("text.log"), "-r",
                     dir.file("rsrc.dsc")});
    EXPECT_EQ(r.exit_status, 0) << dir.read("text.log");
    EXPECT_EQ(kvx::festvox::test::fallback_diphones(dir.read("text.items")), std::vector<std::string>{})
        << sample;
  }
  // Its silence units last up to about 400 ms a sentence.
  expect_speech(dir, v, text, 3 * 400);
}

}  // namespace

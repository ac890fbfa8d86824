// Every phoneme the Brazilian Portuguese prosody module emits reaches a
// phone of the voice that speaks it: a Portuguese text holding all of them
// runs through bppb, bgra, bfon and bpsd, and then through the unit
// matcher appr on the voice with its rule file; each phoneme comes out of
// appr as one or two phones of the voice's dictionary (a nasal vowel the
// voice lacks as its vowel and n; a phoneme that is a phone of the voice
// as itself). The synthetic test voice always (its rule file in data/);
// the demo's bptxt16 on the phones of the generated bra16 always, and on
// bra16 itself when the set-up generated it; the demo's bpitatxt16 (ita16
// converted from festvox-itapc16k, with the demo's rule file and voice
// line) when the package is in the download cache. Then Portuguese text
// speaks through the server on each.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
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

struct BrazilianVoice {
  std::string name;
  std::string line;   // its voice-table line
  std::string rules;  // its rule file, which the line names
};

// The names bpsd sends.
const char* const kNames[] = {"AA", "aa", "a~", "EE", "ee", "e~", "II", "ii", "i~", "OO", "oo", "o~", "UU",
                              "uu", "u~", "pp", "tt", "tS", "kk", "bb", "dd", "dZ", "gg", "ff", "vv", "ss",
                              "zz", "SS", "ZZ", "mm", "nn", "n^", "ll", "l^", "rr", "RR", "r^"};

// A text that holds every one of them (ISO 8859-1).
const char kText[] =
    "O menino comprou p\xe3o, vinho e um bolo de fuba. A gente chama o filho da Rosa, que tem medo do carro. "
    "A xicara azul e o jogo bonito; o trabalho \xe9 caro e pouco. Minha m\xe3" "e fala com o caf\xe9 quente, "
    "nunca com o sol forte.\n";

// A Brazilian text voice of the demo: its line in demo/voix.dsc and the
// rule file of its name.
BrazilianVoice demo_voice(const std::string& name) {
  const std::string table = kvx::test::read_file(KVX_SOURCE_DIR "/demo/voix.dsc");
  const size_t at = table.find("\n" + name + " ");
  EXPECT_NE(at, std::string::npos) << name;
  if (at == std::string::npos) return {name, "", ""};
  return {name, table.substr(at + 1, table.find('\n', at + 1) - at - 1), KVX_SOURCE_DIR "/demo/" + name + ".rgl"};
}

// The labels of the phoneme items the chain of the named process writes
// for the text (pauses and silences left out), and their milliseconds
// (pauses and silences included).
std::vector<std::string> phonemes(const kvx::test::TempDir& dir, const std::string& process,
                                  const std::string& text = kText, int* ms = nullptr) {
  const kvx::test::ProgramResult r = kvx::test::run_program(
      KVX_SYCRUN, {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-p", process, "-i",
                   dir.write("in.txt", text), "-o", dir.file("items.txt"), "-e", dir.file("sycrun.log"), "-r",
                   dir.file("rsrc.dsc")});
  EXPECT_EQ(r.exit_status, 0) << dir.read("sycrun.log");
  return kvx::test::item_phoneme_labels(dir.read("items.txt"), {"##", "sl"}, ms);
}

// The voice's rule file, table, resources and two engine runs in dir:
// "brazilian" up to bpsd and "matched" up to appr, plain items in and out;
// "speech" behind the server.
void write_engine_files(const kvx::test::TempDir& dir, const BrazilianVoice& v) {
  fs::copy_file(v.rules, dir.file(fs::path(v.rules).filename().string()));
  dir.write("voix.dsc", v.line + "\n");
  dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir: " + dir.path().string() + "\nSyc.Synthe.V1.RglDir: " +
                            dir.path().string() + "\n" + kvx::test::read_file(BGRA_RESOURCES) +
                            kvx::test::read_file(BPSD_RESOURCES));
  std::string channels;
  for (const char* process : {"brazilian", "matched"}) {
    channels += std::string("PROCES ") + process + "\nIN\nmdl predoc ini\ni/o plain\nvox " + v.name +
                "\nSYN\nmdl bppb bgra bfon bpsd" + (process == std::string("matched") ? " appr" : "") + "\nvox " +
                v.name + "\nOUT\nmdl null\ni/o plain\nvox " + v.name + "\n";
  }
  channels += "PROCES speech\nIN\nmdl wininput\ni/o null\nvox " + v.name +
              "\nSYN\nmdl predoc ini bppb bgra bfon bpsd appr rgl tds\nvox " + v.name +
              "\nOUT\nmdl waveout\ni/o null\nvox " + v.name + "\nprm -n 16000 -k l\n";
  dir.write("canaux.dsc", channels);
  fs::create_directories(dir.file("out"));
}

bool nasal(const std::string& name) { return name.size() == 2 && name[1] == '~'; }

void expect_every_phoneme_reaches_a_phone(const kvx::test::TempDir& dir, const BrazilianVoice& v,
                                          const std::set<std::string>& phones) {
  write_engine_files(dir, v);
  const std::vector<std::string> brazilian = phonemes(dir, "brazilian");
  const std::set<std::string> said(brazilian.begin(), brazilian.end());
  for (const char* name : kNames) EXPECT_TRUE(said.count(name)) << "the text lacks " << name;
  const std::vector<std::string> matched = phonemes(dir, "matched");
  size_t m = 0;
  for (const std::string& name : brazilian) {
    const bool own = phones.count(name) != 0;
    const size_t take = nasal(name) && !own ? 2 : 1;
    ASSERT_LE(m + take, matched.size()) << "a phoneme was lost or became a silence\n" << dir.read("sycrun.log");
    for (size_t k = 0; k < take; ++k)
      EXPECT_TRUE(phones.count(matched[m + k])) << name << " became " << matched[m + k] << ", no phone of " << v.name;
    if (own) {
      EXPECT_EQ(matched[m], name);
    }
    if (take == 2) {
      EXPECT_EQ(matched[m + 1], "n") << name;
    }
    m += take;
  }
  EXPECT_EQ(m, matched.size());
}

const BrazilianVoice kSynthetic = {"brtst16",
                                   "brtst16 br.iso8859-1 - M 0 0 0 0 0 100 regr tst_br.rgl voices/tst16/tst16.dsc LIN",
                                   KVX_TEST_DATA_DIR "/tst_br.rgl"};

TEST(BpsdVoice, EveryPhonemeReachesAPhoneOfTheSyntheticVoice) {
  kvx::test::TempDir dir;
  const kvx::voicekit::VoiceSetup synth = kvx::voicekit::synth_voice();
  ASSERT_TRUE(kvx::voicekit::write_voice(synth, dir.file("voices/tst16")).ok());
  std::set<std::string> phones;
  for (const kvx::voicekit::Phone& p : synth.dictionary.phones) phones.insert(p.label);
  expect_every_phoneme_reaches_a_phone(dir, kSynthetic, phones);
}

// The client's Portuguese text through the server on the voice (its engine
// files written): wavegen's WAVE file lasts as long as the phonemes and
// pauses bpsd gives the text, plus up to edges_ms for the silences the
// matcher puts before and after each sentence, and is not silence.
void expect_speech(const kvx::test::TempDir& dir, const BrazilianVoice& v, const std::string& text, int edges_ms) {
  int want_ms = 0;
  phonemes(dir, "brazilian", text, &want_ms);
  ASSERT_GT(want_ms, 1000);
  kvx::test::expect_speech_lasts(KVX_SERVER, KVX_WAVEGEN, dir, v.name,
                                 "-r rsrc.dsc -v voix.dsc -c canaux.dsc -p speech -e out/engine.log", text, want_ms,
                                 edges_ms);
}

TEST(BpsdVoice, PortugueseTextSpeaksOnTheSyntheticVoice) {
  kvx::test::TempDir dir;
  ASSERT_TRUE(kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok());
  write_engine_files(dir, kSynthetic);
  expect_speech(dir, kSynthetic, kText, 0);
}

TEST(BpsdVoice, EveryPhonemeReachesAPhoneOfTheDemoVoiceWhichSpeaks) {
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  kvx::festvox::test::convert_cached_package(
      {"festvox-itapc16k", "usr/share/festival/voices/italian/pc_diphone/group/pc_diphone.group", "ita_phones.csv"},
      "ita16", "it", dir, dir.file("voices/ita16"), &dictionary);
  if (IsSkipped() || HasFatalFailure()) return;
  std::set<std::string> phones;
  for (const kvx::voicekit::Phone& p : dictionary.phones) phones.insert(p.label);
  expect_every_phoneme_reaches_a_phone(dir, demo_voice("bpitatxt16"), phones);
  // And the demo's sentences speak on it; ita16's silence units last up to
  // about 400 ms a sentence.
  expect_speech(dir, demo_voice("bpitatxt16"), kvx::test::read_file(KVX_SOURCE_DIR "/demo/text/bptxt16.txt"), 3 * 400);
}

TEST(BpsdVoice, EveryPhonemeIsAPhoneOfTheGeneratedVoice) {
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  kvx::festvox::test::write_phone_table_voice("pt_phones.csv", "bra16", "br", dir.file("voices/bra16"), &dictionary);
  if (HasFatalFailure()) return;
  std::set<std::string> phones;
  for (const kvx::voicekit::Phone& p : dictionary.phones) phones.insert(p.label);
  for (const char* name : kNames) EXPECT_TRUE(phones.count(name)) << name;
  expect_every_phoneme_reaches_a_phone(dir, demo_voice("bptxt16"), phones);
}

TEST(BpsdVoice, TheDemoSentencesSpeakOnTheGeneratedVoice) {
  kvx::test::TempDir dir;
  if (!kvx::festvox::test::link_generated_voice("bra16", dir))
    GTEST_SKIP() << "bra16 is not in demo/voices: scripts/setup.sh generates it when espeak-ng can be installed";
  write_engine_files(dir, demo_voice("bptxt16"));
  // Its silence units last up to about 400 ms a sentence.
  expect_speech(dir, demo_voice("bptxt16"), kvx::test::read_file(KVX_SOURCE_DIR "/demo/text/bptxt16.txt"), 3 * 400);
}

}  // namespace

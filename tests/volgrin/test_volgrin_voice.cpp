// Every phoneme the Russian module sends reaches a phone of the voice that
// speaks it: a Russian text runs through rppr and volgrin, and then through
// the unit matcher appr on the voice with its rule file; each phoneme comes
// out of appr as one phone of the voice's dictionary. The synthetic test
// voice always (data/tst_ru.rgl); the demo's rustxt16 (rus16 cut from
// festvox-ru's corpus, with demo/rustxt16.rgl and the demo's voice line)
// when the package is in the download cache. Then Russian text speaks
// through the server on each: not silence, and as long as the phonemes and
// pauses the module gives (plus the voice's silences at the edges), and on
// rus16 in a male voice's pitch range. And on the set-up's rus16, the demo
// channel's whole chain asks the voice for no pair of phones its corpus
// lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"
#include "tests/tools/festvox/demo_chain.h"
#include "tests/tools/festvox/demo_package.h"
#include "tests/tools/support/spoken_text.h"
#include "tests/zezizo1/tds/diphone_bench.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace {

namespace fs = std::filesystem;

struct RussianVoice {
  std::string name;
  std::string line;   // its voice-table line
  std::string rules;  // its rule file, which the line names
};

const RussianVoice kSynthetic = {"rutst16", "rutst16 ru - M 0 0 0 0 0 100 regr tst_ru.rgl voices/tst16/tst16.dsc LIN",
                                 KVX_TEST_DATA_DIR "/tst_ru.rgl"};

RussianVoice demo_voice() {
  const std::string table = kvx::test::read_file(KVX_SOURCE_DIR "/demo/voix.dsc");
  const size_t at = table.find("\nrustxt16 ");
  return {"rustxt16", table.substr(at + 1, table.find('\n', at + 1) - at - 1), KVX_SOURCE_DIR "/demo/rustxt16.rgl"};
}

// A text with the module's codes: stressed and reduced vowels, vowels after
// soft consonants, soft and hard consonants, hushing sounds, affricates,
// voiced affricates, numbers, questions and an exclamation (UTF-8).
const char kText[] =
    "\u041C\u0430\u043C\u0430 \u0447\u0438\u0442\u0430\u0435\u0442 \u043A\u043D\u0438\u0433\u0443, \u0430 \u043F\u0430\u043F\u0430 \u0441\u043C\u043E\u0442\u0440\u0438\u0442 \u0432 \u043E\u043A\u043D\u043E. \u0421\u043A\u043E\u043B\u044C\u043A\u043E \u0441\u0442\u043E\u0438\u0442 \u044D\u0442\u043E\u0442 \u043D\u043E\u0432\u044B\u0439 \u0441\u0442\u043E\u043B? \u0414\u0435\u0442\u0438 \u0435\u0434\u044F\u0442 \u043C\u044F\u0441\u043E \u0438 \u043F\u044C\u044E\u0442 \u0447\u0430\u0439. "
    "\u0412 \u0433\u043E\u0440\u043E\u0434\u0435 21 \u0448\u043A\u043E\u043B\u0430 \u0438 5 \u0442\u0435\u0430\u0442\u0440\u043E\u0432! \u041E\u0442\u0435\u0446 \u0434\u043E\u0447\u044C \u0432\u0435\u0437\u0451\u0442 \u0434\u043E\u043C\u043E\u0439, \u0433\u0434\u0435 \u0449\u0438 \u0438 \u0441\u0447\u0430\u0441\u0442\u044C\u0435. \u0425\u043E\u0440\u043E\u0448\u0430\u044F \u0436\u0438\u0437\u043D\u044C \u0443 \u043D\u0430\u0441, "
    "\u044E\u043D\u044B\u0439 \u0434\u0440\u0443\u0433; \u0432\u0441\u0451 \u044F\u0441\u043D\u043E. \u0401\u0436\u0438\u043A \u0448\u0451\u043B \u043A \u043E\u0437\u0435\u0440\u0443, \u0443\u0447\u0438\u0442\u044C\u0441\u044F \u043F\u043B\u0430\u0432\u0430\u0442\u044C. \u0412\u043E\u043A\u0437\u0430\u043B \u043D\u0430\u0445\u043E\u0434\u0438\u0442\u0441\u044F \u0442\u0430\u043C. \u041D\u0430 \u043F\u043E\u043B\u0435 \u043C\u043E\u043B\u043E\u043A\u043E.\n";

std::string cp1251(const std::string& utf8) {
  std::string out;
  ucs_utf8_to_cp1251(utf8, &out);
  return out;
}

// The items the named process writes for a text (UTF-8); the front end's
// abbreviation tables are the build's.
std::string process_items(const kvx::test::TempDir& dir, const std::string& process, const std::string& text) {
  kvx::test::ProcessSetup setup;
  setup.env = {{"KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth"}};
  const kvx::test::ProgramResult r = kvx::test::run_program(
      KVX_SYCRUN,
      {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-p", process, "-i",
       dir.write("in.txt", cp1251(text)), "-o", dir.file("items.txt"), "-e", dir.file("sycrun.log"), "-r",
       dir.file("rsrc.dsc")},
      setup);
  EXPECT_EQ(r.exit_status, 0) << dir.read("sycrun.log");
  return dir.read("items.txt");
}

// The labels of the phoneme items of the named process (pauses left out),
// and their milliseconds (pauses and silences included).
std::vector<std::string> phonemes(const kvx::test::TempDir& dir, const std::string& process, int* ms = nullptr) {
  return kvx::test::item_phoneme_labels(process_items(dir, process, kText), {"#", "sl"}, ms);
}

void write_engine_files(const kvx::test::TempDir& dir, const RussianVoice& v) {
  fs::copy_file(v.rules, dir.file(fs::path(v.rules).filename().string()), fs::copy_options::overwrite_existing);
  dir.write("voix.dsc", v.line + "\n");
  dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir: " + dir.path().string() + "\nSyc.Synthe.V1.RglDir: " +
                            dir.path().string() + "\n" + kvx::test::read_file(KVX_VOLGRIN_DATA "/rsrc.dsc"));
  std::string channels;
  for (const char* process : {"russian", "matched"}) {
    channels += std::string("PROCES ") + process + "\nIN\nmdl predoc ini\ni/o plain\nvox " + v.name +
                "\nprm -c i\nSYN\nmdl rppr volgrin" + (process == std::string("matched") ? " appr" : "") + "\nvox " +
                v.name + "\nOUT\nmdl null\ni/o plain\nvox " + v.name + "\n";
  }
  // The demo channel's modules up to the unit matcher.
  channels += "PROCES demo\nIN\nmdl predoc ini abrev except\ni/o plain\nvox " + v.name +
              "\nprm -c i\nSYN\nmdl rppr volgrin appr\nvox " + v.name + "\nOUT\nmdl null\ni/o plain\nvox " + v.name +
              "\n";
  channels += "PROCES speech\nIN\nmdl wininput\ni/o null\nvox " + v.name +
              "\nSYN\nmdl predoc ini rppr volgrin appr rgl tds\nvox " + v.name + "\nOUT\nmdl waveout\ni/o null\nvox " +
              v.name + "\nprm -n 16000 -k l\n";
  dir.write("canaux.dsc", channels);
  fs::create_directories(dir.file("out"));
}

void expect_every_phoneme_reaches_a_phone(const kvx::test::TempDir& dir, const RussianVoice& v,
                                          const std::set<std::string>& phones) {
  write_engine_files(dir, v);
  const std::vector<std::string> russian = phonemes(dir, "russian");
  ASSERT_GT(russian.size(), 100u) << dir.read("sycrun.log");
  const std::set<std::string> said(russian.begin(), russian.end());
  for (const char* code : {"a0", "a1", "a3", "a4", "A0", "e0", "E4", "i0", "i1", "i4", "y0", "y4", "o0", "u0", "u1",
                           "t'", "sc", "ch", "zh", "sh", "c", "x"}) {
    EXPECT_TRUE(said.count(code)) << "the text lacks " << code;
  }
  const std::vector<std::string> matched = phonemes(dir, "matched");
  ASSERT_EQ(matched.size(), russian.size()) << "a phoneme was lost or became a silence\n" << dir.read("sycrun.log");
  for (size_t i = 0; i < matched.size(); ++i) {
    EXPECT_TRUE(phones.count(matched[i])) << russian[i] << " became " << matched[i] << ", no phone of " << v.name;
  }
}

// The text through the server on the voice (its engine files written):
// wavegen's WAVE file lasts as long as the phonemes and pauses the module
// gives, plus up to edges_ms for the voice's silences, and is not silence.
// The samples.
std::vector<int16_t> expect_speech(const kvx::test::TempDir& dir, const RussianVoice& v, int edges_ms) {
  int want_ms = 0;
  phonemes(dir, "russian", &want_ms);
  EXPECT_GT(want_ms, 1000);
  dir.write("text.txt", cp1251(kText));
  const std::vector<int16_t> samples = kvx::test::speak_text_file(
      KVX_SERVER, KVX_WAVEGEN, dir, v.name, "-r rsrc.dsc -v voix.dsc -c canaux.dsc -p speech -e out/engine.log");
  EXPECT_FALSE(samples.empty()) << dir.read("out/engine.log");
  const double ms = kvx::test::samples_ms(samples);
  EXPECT_GE(ms, want_ms * 0.9) << dir.read("out/engine.log");
  EXPECT_LE(ms, want_ms * 1.1 + edges_ms) << dir.read("out/engine.log");
  EXPECT_GT(kvx::test::loud_samples(samples), 1000);
  return samples;
}

TEST(VolgrinVoice, EveryPhonemeReachesAPhoneOfTheSyntheticVoice) {
  kvx::test::TempDir dir;
  ASSERT_TRUE(kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok());
  std::set<std::string> phones;
  for (const kvx::voicekit::Phone& p : kvx::voicekit::synth_voice().dictionary.phones) phones.insert(p.label);
  expect_every_phoneme_reaches_a_phone(dir, kSynthetic, phones);
}

TEST(VolgrinVoice, RussianTextSpeaksOnTheSyntheticVoice) {
  kvx::test::TempDir dir;
  ASSERT_TRUE(kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok());
  write_engine_files(dir, kSynthetic);
  expect_speech(dir, kSynthetic, 0);
}

TEST(VolgrinVoice, EveryPhonemeReachesAPhoneOfRus16WhichSpeaks) {
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  std::string report;
  kvx::festvox::test::cut_cached_corpus({"festvox-ru", "usr/share/festival/voices/russian/msu_ru_nsh_clunits",
                                         "ru_phones.csv", "ru_substitutes.csv"},
                                        "rus16", "ru", dir, dir.file("voices/rus16"), &dictionary, &report);
  if (IsSkipped() || HasFatalFailure()) return;
  std::set<std::string> phones;
  for (const kvx::voicekit::Phone& p : dictionary.phones) phones.insert(p.label);
  expect_every_phoneme_reaches_a_phone(dir, demo_voice(), phones);
  // rus16's silence units may last up to about 400 ms a sentence.
  const std::vector<int16_t> samples = expect_speech(dir, demo_voice(), 12 * 400);
  // The corpus's speaker is a man: rustxt16's pitch numbers bring the
  // module's contour into his range.
  const double f0 = diphone_test::median_f0({16000, samples});
  EXPECT_GE(f0, 70.0) << "0: no voiced frame";
  EXPECT_LE(f0, 200.0);
}

// The lengths of the phonemes labelled b or b' among a run's items.
std::vector<int> b_lengths(const std::string& items) {
  std::vector<int> lengths;
  for (const kvx::festvox::test::WrittenPhone& p :
       kvx::festvox::test::written_phones(kvx::test::text_lines(items))) {
    if (p.label == "b" || p.label == "b'") lengths.push_back(p.length());
  }
  return lengths;
}

TEST(VolgrinVoice, Rustxt16AsksRus16ForNoPairItLacks) {
  kvx::test::TempDir dir;
  if (!kvx::festvox::test::link_generated_voice("rus16", dir))
    GTEST_SKIP() << "rus16 is not in demo/voices: scripts/setup.sh cuts it when festvox-ru is cached";
  write_engine_files(dir, demo_voice());
  const std::string bench = kvx::test::read_file(KVX_TEST_DATA_DIR "/tekst_bench.txt");
  // The corpus never says b before b: суббота and хобби ask for one long b.
  const std::string doubled = "\u0421\u0443\u0431\u0431\u043E\u0442\u0430. \u0425\u043E\u0431\u0431\u0438.\n";
  for (const std::string& text : {bench, doubled}) {
    const std::string items = process_items(dir, "demo", text);
    EXPECT_GE(kvx::test::item_phoneme_labels(items, {"sl"}).size(), 10u) << dir.read("sycrun.log");
    EXPECT_EQ(kvx::festvox::test::fallback_diphones(items), std::vector<std::string>{});
  }
  // Each doubled b is one b as long as the module's two.
  const std::vector<int> module = b_lengths(process_items(dir, "russian", doubled));
  const std::vector<int> voice = b_lengths(process_items(dir, "demo", doubled));
  ASSERT_EQ(module.size(), 4u);
  EXPECT_EQ(voice, (std::vector<int>{module[0] + module[1], module[2] + module[3]}));
}

}  // namespace

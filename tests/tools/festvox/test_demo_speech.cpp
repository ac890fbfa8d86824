// The demo's voices speak their checked-in texts as scripts/demo.sh has
// them do it: the demo's voice table, channel description, resource file
// and mode file behind the speech server, the text sent with wavegen.
//
// tst16, the synthetic voice, always. kal16 and ita16 when their Debian
// packages are in the download cache (scripts/voices.sh puts them there;
// skipped otherwise): they convert with the checked-in label tables,
// leaving no diphone out, and check out. rus16 when festvox-ru is cached:
// it is cut from the package's recorded corpus with its label table and
// stand-ins, every pair of the corpus has a unit, it checks out, and the
// cut's coverage and join figures are printed.
//
// Each text first passes predoc and appr in one engine instance, every
// phone found and every diphone its own unit; then wavegen gets from the
// server non-silent 16 kHz speech whose F0 lies in 70-200 Hz and whose
// length is that of the \proso durations within 10 %.
//
// esitatxt16, the demo's Spanish text voice on ita16 (when its package is
// cached), the same way: a text with every phone of the Spanish engine
// passes the front of its channel, each phone becoming its nearest ita16
// phone through esitatxt16.rgl with every diphone its own unit; the demo's
// Spanish text speaks through the server, as long as the engine's phonemes
// say. estxt16, the one on the generated spa16 (when the set-up generated
// it): the same text becomes phones of the voice, none of them a diphone
// the voice lacks, and the demo's text speaks the same way.
//
// fritatxt16, the demo's French text voice on itafr16 (ita16's diphones in
// prosodial's codes, when the package is cached): the demo's French text
// speaks through the server as long as the French engine's phones say.
//
// nlkaltxt16, the demo's Dutch text voice on kal16 (when its package is
// cached), likewise: Dutch text through the Dutch engine becomes plain
// kal16 phones through nlkaltxt16.rgl, and its demo text speaks through
// the server as long as the engine's phonemes say. nltxt16, the one on the
// generated nld16: every name ddtp sends but the pause is a phone of the
// voice and stays itself through nltxt16.rgl (on the phone table's voice),
// and, when the set-up generated nld16, Dutch text speaks on it the same
// way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/appl/vox.h"
#include "tests/tools/festvox/demo_chain.h"
#include "tests/tools/festvox/demo_package.h"
#include "tests/tools/support/client_config.h"
#include "tests/tools/support/spoken_text.h"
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
  const char* group;     // inside the package: the group file, or the recorded corpus's folder
  const char* table;     // under tools/festvox
  const char* stand_ins = nullptr;   // under tools/festvox, for a voice cut from a recorded corpus
};

const DemoVoice kVoices[] = {
    {"tst16", "unk", nullptr, nullptr, nullptr},
    {"kal16", "en.USA", "festvox-kallpc16k", "usr/share/festival/voices/english/kal_diphone/group/kallpc16k.group",
     "kal_phones.csv"},
    {"ita16", "it", "festvox-itapc16k", "usr/share/festival/voices/italian/pc_diphone/group/pc_diphone.group",
     "ita_phones.csv"},
    {"rus16", "ru", "festvox-ru", "usr/share/festival/voices/russian/msu_ru_nsh_clunits", "ru_phones.csv",
     "ru_substitutes.csv"},
};

// Converts the voice's database from its cached package into folder; the
// dictionary written lands in *dictionary.
// A voice cut from a recorded corpus prints the cut's coverage and join
// figures.
void convert_package(const DemoVoice& v, const kvx::test::TempDir& dir, const std::string& folder,
                     voicekit::Dictionary* dictionary) {
  if (v.stand_ins == nullptr) {
    test::convert_cached_package({v.package, v.group, v.table}, v.name, v.language, dir, folder, dictionary);
    return;
  }
  std::string report;
  test::cut_cached_corpus({v.package, v.group, v.table, v.stand_ins}, v.name, v.language, dir, folder, dictionary,
                          &report);
  if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
  std::printf("%s: the cut from %s\n%s", v.name, v.package, report.c_str());
  EXPECT_NE(report.find("\nall "), std::string::npos) << report;
}

// The speech wavegen gets for text from a server on the demo's
// configuration, copied into dir beside the voice.
diphone_test::Wave speak_behind_server(const DemoVoice& v, const kvx::test::TempDir& dir, const std::string& text) {
  for (const char* file : {"voix.dsc", "canaux.dsc", "rsrc.dsc"})
    fs::copy_file(kSource + "/demo/" + file, dir.file(file), fs::copy_options::overwrite_existing);
  for (const auto& entry : fs::directory_iterator(kSource + "/demo")) {
    if (entry.path().extension() == ".rgl")
      fs::copy_file(entry.path(), dir.file(entry.path().filename().string()), fs::copy_options::overwrite_existing);
  }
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

// Speech that is not (nearly) silent, at 16 kHz, its F0 in a male voice's
// range.
void expect_voiced_speech(const diphone_test::Wave& speech) {
  EXPECT_EQ(speech.rate, kRate);
  ASSERT_FALSE(speech.samples.empty());
  double energy = 0;
  for (int16_t x : speech.samples) energy += static_cast<double>(x) * x;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(speech.samples.size())), 300.0) << "the speech is (nearly) silent";
  const double f0 = diphone_test::median_f0(speech);
  EXPECT_GE(f0, 70.0) << "0: no voiced frame";
  EXPECT_LE(f0, 200.0);
}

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
  expect_voiced_speech(speech);
  const double ms = 1000.0 * static_cast<double>(speech.samples.size()) / kRate;
  const double want = test::proso_ms(text);
  EXPECT_NEAR(ms, want, want / 10) << "the \\proso text asks for " << want << " ms";
}

INSTANTIATE_TEST_SUITE_P(Voices, DemoSpeech, testing::ValuesIn(kVoices),
                         [](const testing::TestParamInfo<DemoVoice>& info) { return std::string(info.param.name); });

// Every phone the Spanish engine sends (ISO 8859-1): the sentence start's
// stops, the approximants, GV of chihuahua, SH of sch, Z, LL, Y, X, NN, RR,
// M before F, N before X and G, a final n before b (M), the glides, the
// stressed vowels, the pauses # and ^.
const char kEverySpanishPhone[] =
    "Vino el gato. Dime, \xBFganas? Chihuahua, Schubert y Zaragoza llevan mayo, jam\xF3n, ni\xF1o, perro, pero, "
    "cinco, enfermo, un beso, el dedo, rey, muy, ciudad, agua, \xE1ngel, \xFAtil, \xF3pera, \xE9xito, isla, "
    "tango, naranja.\n";

// The ita16 phones esitatxt16.rgl gives them, silences aside.
const char kTheirIta16Phones[] =
    "b i1 n o e l g a1 t o d i1 m e g a1 n a s tS i g w a1 g w a S u b e1 r i s a r a g o1 s a L e1 b a n m a1 j o "
    "k a m o1 n n i1 J o p e1 r o p e1 r o s i1 ng k o e nf f e1 r m o u1 m b e1 s o e l d e1 d o r e1 i m u1 i "
    "s j u d a1 d a1 g w a a1 ng k e l u1 t i l o1 p e r a e1 g s i t o i1 s l a t a1 ng g o n a r a1 ng k a";

// A demo text (demo/text/<text>.txt) through the server on a text voice
// whose voice files are in dir: as long as the engine's phonemes and
// pauses (the front end's modules, then the engine's, to sycrun), plus up
// to 400 ms a sentence of the voice's silence units that the matcher puts
// around each sentence.
void expect_demo_text_speaks(const kvx::test::TempDir& dir, const DemoVoice& voice, const std::string& text_name,
                             const std::string& engine, int sentences, const std::string& front = "predoc ini") {
  const std::string text = test::file_text(kSource + "/demo/text/" + text_name + ".txt");
  dir.write("canaux.dsc", "PROCES prosody\nIN\nmdl " + front + "\ni/o plain\nvox " + std::string(voice.name) +
                              "\nSYN\nmdl " + engine + "\nvox " + voice.name + "\nOUT\nmdl null\ni/o plain\nvox " +
                              voice.name + "\n");
  const int want_ms = kvx::test::sycrun_text_ms(KVX_SYCRUN, dir, text);
  ASSERT_GT(want_ms, 3000);
  const diphone_test::Wave speech = speak_behind_server(voice, dir, text);
  if (testing::Test::HasFatalFailure()) return;
  expect_voiced_speech(speech);
  const double ms = 1000.0 * static_cast<double>(speech.samples.size()) / kRate;
  EXPECT_GE(ms, want_ms * 0.95);
  EXPECT_LE(ms, want_ms * 1.05 + sentences * 400);
}

TEST(DemoTextSpeech, SpanishSpeaksOnIta16) {
  const DemoVoice ita16 = kVoices[2];
  const DemoVoice esitatxt16 = {"esitatxt16", "es.iso8859-1", nullptr, nullptr, nullptr};
  kvx::test::TempDir dir;
  voicekit::Dictionary dictionary;
  convert_package(ita16, dir, dir.file("voices/ita16"), &dictionary);
  if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
  fs::copy_file(kSource + "/demo/voix.dsc", dir.file("voix.dsc"));
  fs::copy_file(kSource + "/demo/esitatxt16.rgl", dir.file("esitatxt16.rgl"));
  const test::ChainRun chain =
      test::run_demo_chain(dir, esitatxt16.name, kEverySpanishPhone, "predoc ini spps sierr appr");
  ASSERT_TRUE(chain.started) << chain.log;
  std::istringstream phones(kTheirIta16Phones);
  std::vector<std::string> want;
  for (std::string phone; phones >> phone;) want.push_back(phone);
  test::expect_matched(chain, want, dictionary);
  EXPECT_EQ(chain.log.find("n'a pas ete transforme"), std::string::npos) << chain.log;
  expect_demo_text_speaks(dir, esitatxt16, "estxt16", "spps sierr", 3);
}

TEST(DemoTextSpeech, SpanishSpeaksOnTheGeneratedVoice) {
  const DemoVoice estxt16 = {"estxt16", "es.iso8859-1", nullptr, nullptr, nullptr};
  kvx::test::TempDir dir;
  if (!test::link_generated_voice("spa16", dir))
    GTEST_SKIP() << "spa16 is not in demo/voices: scripts/setup.sh generates it when espeak-ng can be installed";
  fs::copy_file(kSource + "/demo/voix.dsc", dir.file("voix.dsc"));
  fs::copy_file(kSource + "/demo/estxt16.rgl", dir.file("estxt16.rgl"));
  const test::ChainRun chain =
      test::run_demo_chain(dir, estxt16.name, kEverySpanishPhone, "predoc ini spps sierr appr");
  ASSERT_TRUE(chain.started) << chain.log;
  EXPECT_EQ(chain.log.find("n'a pas ete transforme"), std::string::npos) << chain.log;
  std::set<std::string> labels;
  const LabelTable table = test::generated_phone_table("es_phones.csv");
  for (const LabelRow& row : table.rows()) labels.insert(row.phone.label);
  std::string items;
  int phones = 0;
  for (const std::string& item : chain.items) {
    items += item + "\n";
    std::istringstream words(item);
    std::string kind;
    std::string label;
    if (!(words >> kind >> label) || kind != "SYC_PHO") continue;
    ++phones;
    EXPECT_EQ(labels.count(label), 1u) << label << " is no phone of spa16";
  }
  EXPECT_GT(phones, 150);
  EXPECT_EQ(test::fallback_diphones(items), std::vector<std::string>{});
  expect_demo_text_speaks(dir, estxt16, "estxt16", "spps sierr", 3);
}

// fritatxt16, the demo's French text voice on itafr16 (festvox-itapc16k
// converted with labels in prosodial's codes, when its package is cached):
// its demo text speaks through the server on the demo's configuration, with
// the French table files scripts/demo.sh takes (the set-up's when
// scripts/french.sh made them, else the build's) where demo/rsrc.dsc names
// them, as long as the phones and pauses of the French engine say.
TEST(DemoTextSpeech, FrenchSpeaksOnItafr16) {
  const DemoVoice itafr16 = {"itafr16", "fr", kVoices[2].package, kVoices[2].group, "ita_fr_phones.csv"};
  const DemoVoice fritatxt16 = {"fritatxt16", "fr", nullptr, nullptr, nullptr};
  kvx::test::TempDir dir;
  voicekit::Dictionary dictionary;
  convert_package(itafr16, dir, dir.file("voices/itafr16"), &dictionary);
  if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
  fs::create_directories(dir.file("data"));
  const std::string seeded = kSource + "/out/synth/french/data";
  const std::string tables = fs::exists(seeded + "/.stamp") ? seeded : KVX_BINARY_DIR "/synth/french/data";
  for (const auto& entry : fs::directory_iterator(tables)) {
    if (entry.path().extension() == ".rdm")
      fs::copy_file(entry.path(), dir.file("data/" + entry.path().filename().string()));
  }
  fs::copy_file(kSource + "/demo/voix.dsc", dir.file("voix.dsc"));
  dir.write("rsrc.dsc", "Syc.File2sp.RdmDir: " + dir.file("data") + "\n");
  expect_demo_text_speaks(dir, fritatxt16, "fratxt16", "fppf ftag file2sp prosodial", 4, "predoc ini abrev except");
}

// Dutch text with the phonemes of the Dutch engine that ordinary words
// give (long and short vowels, schwa, the diphthongs ei, ui, ou, eu, oe,
// ie, uu, the fricatives g, ch, sch, sj, zj, v, z, f, s, h, ng, nk, w, j).
const char kDutchPhonemes[] =
    "De bakker bakt elke dag vers brood. Zijn huis staat aan de gracht, ver van het oude dorp. "
    "Hoe gaat het met je neus en je voeten? Het meisje zingt een liedje over de zee. "
    "Ik ben thuis, maar de jongen vindt de duinen mooi. Een goede chef wacht op de schuur.\n";

// The kal16 phones nlkaltxt16.rgl may give: the voice's plain phones.
const std::set<std::string> kKal16Phones = {"sl", "ar", "aa", "u",  "aw", "au", "a",  "ie", "e",  "er", "ai", "i",
                                            "ee", "oa", "oi", "oo", "uu", "p",  "t",  "k",  "b",  "d",  "g",  "ch",
                                            "j",  "f",  "th", "s",  "sh", "h",  "v",  "dh", "z",  "zh", "m",  "n",
                                            "ng", "l",  "r",  "w",  "y"};

// Dutch text through the Dutch engine on voice (its voice files under
// dir/voices): every phone appr writes is one of phones; then the demo's
// text speaks through the server, as long as the engine's phonemes and
// pauses plus up to 400 ms a sentence of the voice's silence units.
void expect_dutch_speaks(const kvx::test::TempDir& dir, const DemoVoice& voice, const std::set<std::string>& phones) {
  fs::copy_file(kSource + "/demo/voix.dsc", dir.file("voix.dsc"));
  fs::copy_file(kSource + "/demo/" + voice.name + ".rgl", dir.file(std::string(voice.name) + ".rgl"));
  const test::ChainRun chain =
      test::run_demo_chain(dir, voice.name, kDutchPhonemes, "predoc ini pnld dg2p ddvf ddtp appr");
  ASSERT_TRUE(chain.started) << chain.log;
  EXPECT_EQ(chain.log.find("n'a pas ete transforme"), std::string::npos) << chain.log;
  std::set<std::string> used;
  int count = 0;
  for (const std::string& item : chain.items) {
    std::istringstream words(item);
    std::string kind;
    std::string label;
    if (!(words >> kind >> label) || kind != "SYC_PHO") continue;
    ++count;
    used.insert(label);
    EXPECT_EQ(phones.count(label), 1u) << label << " is no phone of " << voice.name;
  }
  EXPECT_GT(count, 150) << chain.log;
  EXPECT_GT(used.size(), 25u);
  expect_demo_text_speaks(dir, voice, "nltxt16", "pnld dg2p ddvf ddtp", 5);
}

TEST(DemoTextSpeech, DutchSpeaksOnKal16) {
  kvx::test::TempDir dir;
  voicekit::Dictionary dictionary;
  convert_package(kVoices[1], dir, dir.file("voices/kal16"), &dictionary);
  if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
  expect_dutch_speaks(dir, {"nlkaltxt16", "du", nullptr, nullptr, nullptr}, kKal16Phones);
}

TEST(DemoTextSpeech, DutchSpeaksOnTheGeneratedVoice) {
  kvx::test::TempDir dir;
  if (!test::link_generated_voice("nld16", dir))
    GTEST_SKIP() << "nld16 is not in demo/voices: scripts/setup.sh generates it when espeak-ng can be installed";
  std::set<std::string> phones;
  const LabelTable table = test::generated_phone_table("nl_phones.csv");
  for (const LabelRow& row : table.rows()) phones.insert(row.phone.label);
  expect_dutch_speaks(dir, {"nltxt16", "du", nullptr, nullptr, nullptr}, phones);
}

// Every phoneme name ddtp sends but the pause and the glottal stop (which
// become kal16's silence), and the kal16 phone nlkaltxt16.rgl gives it.
const std::pair<const char*, const char*> kDutchNames[] = {
    {"$", "a"},      {"@", "au"},     {"A", "ar"},     {"E", "e"},      {"G", "h"},      {"H", "h"},
    {"I", "i"},      {"J", "ai"},     {"N", "ng"},     {"O", "aw"},     {"S", "sh"},     {"V", "v"},
    {"Y", "oi"},     {"Z", "zh"},     {"^", "oo"},     {"a", "ar"},     {"b", "b"},      {"d", "d"},
    {"e", "ai"},     {"f", "f"},      {"g", "g"},      {"h", "h"},      {"i", "ee"},     {"j", "y"},
    {"k", "k"},      {"l", "l"},      {"m", "m"},      {"n", "n"},      {"o", "oa"},     {"p", "p"},
    {"r", "r"},      {"s", "s"},      {"t", "t"},      {"u", "uu"},     {"v", "v"},      {"w", "w"},
    {"y", "uu"},     {"z", "z"},      {"\xC9", "e"},  {"\xD6", "u"},  {"\xE2", "ar"}, {"\xEA", "e"},
    {"\xF4", "aw"}, {"\xF6", "er"}, {"\xFB", "u"}};

TEST(DemoTextSpeech, EveryDutchNameReachesAKal16Phone) {
  kvx::test::TempDir dir;
  voicekit::Dictionary dictionary;
  convert_package(kVoices[1], dir, dir.file("voices/kal16"), &dictionary);
  if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
  std::vector<std::string> names;
  std::vector<std::string> want;
  for (const auto& [name, phone] : kDutchNames) {
    names.push_back(name);
    want.push_back(phone);
  }
  EXPECT_EQ(test::names_matched(dir, "nlkaltxt16", "kal16", names), want);
}

TEST(DemoTextSpeech, EveryDutchNameIsItselfOnTheGeneratedVoice) {
  kvx::test::TempDir dir;
  voicekit::Dictionary dictionary;
  test::write_phone_table_voice("nl_phones.csv", "nld16", "du", dir.file("voices/nld16"), &dictionary);
  if (testing::Test::HasFatalFailure()) return;
  std::vector<std::string> names = {"?"};
  for (const auto& [name, phone] : kDutchNames) names.push_back(name);
  EXPECT_EQ(test::names_matched(dir, "nltxt16", "nld16", names), names);
}

}  // namespace
}  // namespace kvx::festvox

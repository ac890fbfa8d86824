// Every phone code prosodial sends reaches its phone of the voice that
// speaks it: words holding all of them run through prosodial and then
// through the unit matcher appr on the voice with its rule file, each code
// coming out as the phone (or the two phones) the rule file gives it; no
// code ends on a label of the voice that stands for another sound (S on s,
// CH on S). The synthetic test voice always (its rule file in data/); the
// demo's fratxt16 on the phones of the generated fra16 (every code is a
// phone of the voice, UI before a consonant the glide and its i) always;
// the demo's fritatxt16 (itafr16, converted from festvox-itapc16k with
// labels in prosodial's codes, with the demo's rule file and voice line)
// when the package is in the download cache; on a voice of itafr16's
// labels, the codes fritatxt16 says as two phones last as long as the code.
// Then French text speaks through the server on each, as long as the
// phones and pauses prosodial gives it; on fra16 itself when the set-up
// generated it, where neither the demo's sentences nor the French
// benchmark text ask a diphone the voice lacks (answered with its fallback
// unit).
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tests/bench/engine_bench.h"
#include "tests/tools/festvox/demo_chain.h"
#include "tests/tools/festvox/demo_package.h"
#include "tests/tools/support/spoken_text.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace {

namespace fs = std::filesystem;

struct FrenchVoice {
  std::string name;
  std::string line;   // its voice-table line
  std::string rules;  // its rule file, which the line names
  std::map<std::string, std::string> phones;  // code -> the phones it must become
};

// Words that hold every code (marker 5, the last one ending the phrase).
const char* const kWords[] = {"PATAKA", "BADAGA", "ZAJAVA", "SACH\"AFA", "MANALA", "RAYAWA", "OAU\"AI\"",
                              "EI\"EU\"OE\"", "AN\"ON\"", "IN\"UN\"", "IUOU\"", "OI\"UI\"", "TEPA"};

// The synthetic voice: every code onto its nearest phone; its own S and Z
// are found before any rule.
const FrenchVoice kSynthetic = {
    "frtst16",
    "frtst16 fr - M 0 0 0 0 0 100 - tst_fr.rgl voices/tst16/tst16.dsc LIN",
    KVX_TEST_DATA_DIR "/tst_fr.rgl",
    {{"P", "p"}, {"T", "t"}, {"K", "k"}, {"B", "b"}, {"D", "d"}, {"G", "g"}, {"Z", "Z"}, {"J", "Z"},
     {"V", "v"}, {"S", "S"}, {"CH", "S"}, {"F", "f"}, {"M", "m"}, {"N", "n"}, {"L", "l"}, {"R", "r"},
     {"Y", "j"}, {"W", "w"}, {"A", "a"}, {"O", "o"}, {"AU", "o"}, {"AI", "e"}, {"EI", "e"}, {"EU", "e"},
     {"OE", "e"}, {"AN", "a n"}, {"ON", "o n"}, {"IN", "e n"}, {"UN", "e n"}, {"I", "i"}, {"U", "u"},
     {"OU", "u"}, {"OI", "w a"}, {"UI", "w i"}, {"E", "e"}}};

// Every code prosodial sends, the boundaries aside.
const char* const kCodes[] = {"P", "T", "K", "B",  "D",  "G",  "Z",  "J",  "V",  "S",  "CH", "F",
                              "M", "N", "L", "R",  "Y",  "W",  "A",  "O",  "AU", "AI", "EI", "EU",
                              "OE", "AN", "ON", "IN", "UN", "I", "U", "OU", "OI", "UI", "E"};

// A French text voice of the demo: its line in demo/voix.dsc and the rule
// file of its name.
FrenchVoice demo_voice(const std::string& name) {
  const std::string table = kvx::test::read_file(KVX_SOURCE_DIR "/demo/voix.dsc");
  const size_t at = table.find("\n" + name + " ");
  EXPECT_NE(at, std::string::npos) << name;
  if (at == std::string::npos) return {name, "", "", {}};
  return {name, table.substr(at + 1, table.find('\n', at + 1) - at - 1), KVX_SOURCE_DIR "/demo/" + name + ".rgl", {}};
}

// fritatxt16 on itafr16: the codes Italian has are the voice's own phones,
// the others take the rule file's.
FrenchVoice italian_voice() {
  FrenchVoice v = demo_voice("fritatxt16");
  for (const char* own : {"P", "T", "K", "B", "D", "G", "Z", "J", "V", "S", "CH", "F", "M", "N", "L", "R",
                          "Y", "W", "A", "O", "AU", "AI", "EI", "I", "OU"}) {
    v.phones[own] = own;
  }
  v.phones.insert({{"E", "AI"}, {"U", "I"}, {"EU", "EI"}, {"OE", "AI"}, {"AN", "A N"}, {"ON", "AU N"},
                   {"IN", "AI N"}, {"UN", "AI N"}, {"OI", "W A"}, {"UI", "W I"}});
  return v;
}

// fratxt16 on fra16: every code is a phone of the voice; UI, which the
// words hold before a consonant (huit's), is there the glide and its i.
FrenchVoice generated_voice() {
  FrenchVoice v = demo_voice("fratxt16");
  for (const char* code : kCodes) v.phones[code] = code;
  v.phones["UI"] = "UI I";
  return v;
}

// The French table set the demo reads: the set-up's when scripts/french.sh
// made it, else the build's.
std::string french_tables() {
  const std::string seeded = KVX_SOURCE_DIR "/out/synth/french/data";
  return fs::exists(seeded + "/.stamp") ? seeded : KVX_BINARY_DIR "/synth/french/data";
}

// The voice's rule file, table and resources, and four engine runs in
// dir: "codes" (items in, prosodial), "matched" (prosodial and appr),
// "prosody" (French text up to prosodial) and "text" (French text up to
// appr); "speech" behind the server.
void write_engine_files(const kvx::test::TempDir& dir, const FrenchVoice& v) {
  fs::copy_file(v.rules, dir.file(fs::path(v.rules).filename().string()));
  dir.write("voix.dsc", v.line + "\n");
  dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir: " + dir.path().string() + "\nSyc.Synthe.V1.RglDir: " +
                            dir.path().string() + "\nSyc.File2sp.RdmDir: " + french_tables() + "\n");
  const std::string french = "fppf ftag file2sp prosodial";
  std::string channels;
  auto process = [&](const std::string& name, const std::string& in, const std::string& syn) {
    channels += "PROCES " + name + "\nIN\nmdl " + in + "\ni/o plain\nvox " + v.name + "\nSYN\nmdl " + syn +
                "\nvox " + v.name + "\nOUT\nmdl null\ni/o plain\nvox " + v.name + "\n";
  };
  process("codes", "predoc", "prosodial");
  process("matched", "predoc", "prosodial appr");
  process("prosody", "predoc ini abrev except", french);
  process("text", "predoc ini abrev except", french + " appr");
  channels += "PROCES speech\nIN\nmdl wininput\ni/o null\nvox " + v.name +
              "\nSYN\nmdl predoc ini abrev except " + french + " appr rgl tds\nvox " + v.name +
              "\nOUT\nmdl waveout\ni/o null\nvox " + v.name + "\nprm -n 16000 -k l\n";
  dir.write("canaux.dsc", channels);
  fs::create_directories(dir.file("out"));
}

// The labels of the SYC_PHO items a run of the process writes for the
// words (the boundaries and silences left out).
std::vector<std::string> labels(const kvx::test::TempDir& dir, const std::string& process) {
  std::string input;
  for (size_t k = 0; k < std::size(kWords); ++k) {
    input += std::string("SYC_PRO ") + kWords[k] + " 5 " + (k + 1 == std::size(kWords) ? "500" : "0") + "\n";
  }
  input += "SYC_FLUSH 0\n";
  const kvx::test::ProgramResult r = kvx::test::run_program(
      KVX_SYCRUN, {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-p", process, "-i",
                   dir.write("in.txt", input), "-o", dir.file("items.txt"), "-e", dir.file("sycrun.log"), "-r",
                   dir.file("rsrc.dsc")});
  EXPECT_EQ(r.exit_status, 0) << dir.read("sycrun.log");
  std::vector<std::string> out;
  std::istringstream items(dir.read("items.txt"));
  for (std::string line; std::getline(items, line);) {
    std::istringstream words(line);
    std::string kind, label;
    if (!(words >> kind) || kind != "SYC_PHO" || !(words >> label)) continue;
    if (label != "#" && label != "^" && label != "sl") out.push_back(label);
  }
  return out;
}

void expect_every_code_reaches_its_phone(const kvx::test::TempDir& dir, const FrenchVoice& v) {
  write_engine_files(dir, v);
  const std::vector<std::string> codes = labels(dir, "codes");
  const std::set<std::string> said(codes.begin(), codes.end());
  for (const auto& [code, phones] : v.phones) EXPECT_TRUE(said.count(code)) << "the words lack " << code;
  const std::vector<std::string> matched = labels(dir, "matched");
  size_t m = 0;
  for (const std::string& code : codes) {
    ASSERT_TRUE(v.phones.count(code)) << code;
    std::istringstream want(v.phones.at(code));
    for (std::string phone; want >> phone; ++m) {
      ASSERT_LT(m, matched.size()) << "a code was lost\n" << dir.read("sycrun.log");
      EXPECT_EQ(matched[m], phone) << code << " on " << v.name;
    }
  }
  EXPECT_EQ(m, matched.size());
}

const char kText[] =
    "Bonjour \xe0 tous ! Les enfants partent \xe0 l'\xe9" "cole \xe0 huit heures. Est-ce qu'il pleut ? "
    "Mon ami Paul arrive demain matin avec toute sa famille.\n";

// French text through the server on the voice: wavegen's WAVE file lasts
// as long as the phones and pauses of prosodial, plus up to edges_ms of the
// silences the matcher puts around each sentence, and is not silence.
void expect_speech(const kvx::test::TempDir& dir, const FrenchVoice& v, const std::string& text, int edges_ms) {
  const int want_ms = kvx::test::sycrun_text_ms(KVX_SYCRUN, dir, text);
  ASSERT_GT(want_ms, 1000);
  kvx::test::expect_speech_lasts(KVX_SERVER, KVX_WAVEGEN, dir, v.name,
                                 "-r rsrc.dsc -v voix.dsc -c canaux.dsc -p speech -e out/engine.log", text, want_ms,
                                 edges_ms);
}

TEST(ProsodialVoice, EveryCodeReachesItsPhoneOfTheSyntheticVoiceWhichSpeaks) {
  kvx::test::TempDir dir;
  ASSERT_TRUE(kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok());
  expect_every_code_reaches_its_phone(dir, kSynthetic);
  expect_speech(dir, kSynthetic, kText, 0);
}

TEST(ProsodialVoice, EveryCodeReachesItsPhoneOfTheDemoVoiceWhichSpeaks) {
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  kvx::festvox::test::convert_cached_package(
      {"festvox-itapc16k", "usr/share/festival/voices/italian/pc_diphone/group/pc_diphone.group",
       "ita_fr_phones.csv"},
      "itafr16", "fr", dir, dir.file("voices/itafr16"), &dictionary);
  if (IsSkipped() || HasFatalFailure()) return;
  const FrenchVoice v = italian_voice();
  expect_every_code_reaches_its_phone(dir, v);
  // The demo's sentences speak on it; ita16's silence units last up to
  // about 400 ms a sentence.
  expect_speech(dir, v, kvx::test::read_file(KVX_SOURCE_DIR "/demo/text/fratxt16.txt"), 4 * 400);
}

TEST(ProsodialVoice, EveryCodeIsAPhoneOfTheGeneratedVoice) {
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  kvx::festvox::test::write_phone_table_voice("fr_phones.csv", "fra16", "fr", dir.file("voices/fra16"), &dictionary);
  if (HasFatalFailure()) return;
  expect_every_code_reaches_its_phone(dir, generated_voice());
}

// fritatxt16 on the Italian voice's phones: a code said as two phones
// shares the code's time between them, the first a third (OI as W and A,
// UI where no vowel follows as W and I) or half (a nasal vowel and its N,
// whatever number of points it holds), and its pitch runs on from the one
// to the other; UI before a vowel (nuit) is the glide W alone, with the
// whole of the code's time.
TEST(ProsodialVoice, OnTheItalianVoiceACodeSaidAsTwoPhonesLastsAsLongAsTheCode) {
  struct Case {
    const char* proso;  // a \proso block's phones
    size_t at;          // where the code's phones begin among the phones written
    const char* first;  // the phones the code becomes
    const char* second; // "" when it becomes one
    int share;          // the first phone's share of the code's time: 1/share
    int length;         // the code's length, ms
    int from, to;       // its pitch at its start and end, Hz (0: not checked)
  };
  // The nasal's ten points check that no segment is lost; the junction of
  // its two phones moves every pitch point of the second one, so its pitch
  // is not checked.
  const Case cases[] = {
      {"M 100 0 60 100 0 OI 100 0 90 130 0", 1, "W", "A", 3, 90, 100, 130},            // moi before a pause
      {"L 110 0 50 110 0 OI 110 0 120 90 0 T 90 0 60 90 0", 1, "W", "A", 3, 120, 110, 90},
      {"UI 120 0 150 90 0 T 90 0 60 90 0", 0, "W", "I", 3, 150, 120, 90},               // huit, its t
      {"T 100 0 60 100 0 UI 100 0 90 130 0", 1, "W", "I", 3, 90, 100, 130},             // huit before a pause
      {"N 100 0 60 100 0 UI 100 0 66 110 0 I 110 0 120 120 0", 1, "W", "", 1, 66, 100, 110},  // nuit
      {"AN 100 0 20 102 0 20 104 0 20 106 0 20 108 0 20 110 0 20 112 0 20 114 0 20 116 0 20 118 0 20 120 0", 0,
       "A", "N", 2, 200, 0, 0},
  };
  kvx::test::TempDir dir;
  kvx::voicekit::Dictionary dictionary;
  kvx::festvox::test::write_label_table_voice(kvx::festvox::test::checked_in_table("ita_fr_phones.csv"), "itafr16",
                                              "fr", dir.file("voices/itafr16"), &dictionary);
  if (HasFatalFailure()) return;
  for (const Case& c : cases) {
    const kvx::festvox::test::ChainRun run = kvx::festvox::test::run_names_chain(
        dir, "fritatxt16", "itafr16", std::string("\\proso{sil 100 ") + c.proso + " sil 100}\n");
    ASSERT_TRUE(run.started) << run.log;
    const std::vector<kvx::festvox::test::WrittenPhone> phones = kvx::festvox::test::written_phones(run.items);
    const bool two = *c.second != '\0';
    ASSERT_LT(c.at + (two ? 1 : 0), phones.size()) << c.proso;
    const kvx::festvox::test::WrittenPhone& first = phones[c.at];
    EXPECT_EQ(first.label, c.first) << c.proso;
    EXPECT_NEAR(first.length(), c.length / c.share, 1) << c.proso;
    if (c.from != 0) {
      EXPECT_EQ(first.start, c.from) << c.proso;
    }
    if (!two) {
      EXPECT_EQ(first.end(), c.to) << c.proso;
      continue;
    }
    const kvx::festvox::test::WrittenPhone& second = phones[c.at + 1];
    EXPECT_EQ(second.label, c.second) << c.proso;
    EXPECT_NEAR(first.length() + second.length(), c.length, 1) << c.proso;
    EXPECT_EQ(first.end(), second.start) << c.proso;
    if (c.to != 0) {
      EXPECT_EQ(second.end(), c.to) << c.proso;
    }
  }
}

// The French text through the "text" run (the engine and appr) on the
// voice the set-up generated: the diphones it asks that the voice lacks,
// and how many phones it matched.
std::vector<std::string> missing_diphones_of(const kvx::test::TempDir& dir, const std::string& text, int* phones) {
  const kvx::test::ProgramResult r = kvx::test::run_program(
      KVX_SYCRUN, {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-p", "text", "-i",
                   dir.write("text.in", text), "-o", dir.file("text.items"), "-e", dir.file("text.log"), "-r",
                   dir.file("rsrc.dsc")});
  EXPECT_EQ(r.exit_status, 0) << dir.read("text.log");
  const std::string items = dir.read("text.items");
  *phones = static_cast<int>(kvx::test::item_phoneme_labels(items, {"sl"}).size());
  return kvx::festvox::test::fallback_diphones(items);
}

TEST(ProsodialVoice, TheDemoSentencesSpeakOnTheGeneratedVoice) {
  kvx::test::TempDir dir;
  if (!kvx::festvox::test::link_generated_voice("fra16", dir))
    GTEST_SKIP() << "fra16 is not in demo/voices: scripts/setup.sh generates it when espeak-ng can be installed";
  const FrenchVoice v = generated_voice();
  write_engine_files(dir, v);
  const std::string text = kvx::test::read_file(KVX_SOURCE_DIR "/demo/text/fratxt16.txt");
  int phones = 0;
  EXPECT_EQ(missing_diphones_of(dir, text, &phones), std::vector<std::string>{});
  EXPECT_GT(phones, 50);
  // Its silence units last up to about 400 ms a sentence.
  expect_speech(dir, v, text, 4 * 400);
}

TEST(ProsodialVoice, TheBenchmarkTextAsksNoDiphoneTheGeneratedVoiceLacks) {
  kvx::test::TempDir dir;
  if (!kvx::festvox::test::link_generated_voice("fra16", dir))
    GTEST_SKIP() << "fra16 is not in demo/voices: scripts/setup.sh generates it when espeak-ng can be installed";
  write_engine_files(dir, generated_voice());
  int phones = 0;
  const std::vector<std::string> missing = missing_diphones_of(
      dir, kvx::test::Cp1252(kvx::test::read_file(KVX_SOURCE_DIR "/tests/seilune/data/texte_bench.txt")), &phones);
  EXPECT_EQ(missing, std::vector<std::string>{});
  EXPECT_GT(phones, 5000);
}

}  // namespace

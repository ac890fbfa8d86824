// Every phone name the French, Spanish and Polish engines send reaches a
// phone of the voice generated for its language through the rule file of
// the demo's text voice (fratxt16 on fra16, estxt16 on spa16, pltxt16 on
// pol16). One table per engine, a row per name: the name alone between
// pauses and the phone(s) the unit matcher makes of it on a voice of the
// phone table's phones (no espeak-ng needed). The names each engine can
// send come from its own output tables, so a name the table lacks fails;
// a name the rule file leaves unconverted fails too. A second table per
// engine gives the names the rule file reads in context (the French
// glide UI, a whole syllable nucleus where no vowel follows; the Spanish
// glides, velar n and voiced s; the Polish nasal vowels and voicing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "seilune/prosodes/sundial/prosodial.h"
#include "sierrano/sierr/sierr_codes.h"
#include "tests/bench/temp_dir.h"
#include "tests/tools/festvox/demo_chain.h"
#include "tests/tools/festvox/demo_package.h"
#include "vistrel/ppros/prp_model.h"

namespace kvx::espvoice {
namespace {

// Names sent (blank-separated, one \proso block) and the phones of the
// voice they must become, silences aside ("" for a pause).
struct Row {
  const char* sent;
  const char* phones;
};

struct TextVoice {
  const char* text_voice;   // the demo's text voice, its rule file demo/<text_voice>.rgl
  const char* voice;        // the generated voice it speaks on
  const char* language;     // the voice's language field
  const char* table;        // its phone table under tools/espvoice
  std::vector<std::string> (*sent)();   // every name the engine can send
  std::vector<Row> names;               // one row per name
  std::vector<Row> contexts;
};

// A two-character name without its padding blank.
std::string trimmed(const char* name) {
  std::string n(name, 2);
  if (n[1] == ' ') n.pop_back();
  return n;
}

// prosodial: its inventory's codes, the boundary sent as "#" or "^" and the
// silence sent as a SYC_SIL.
std::vector<std::string> french_names() {
  std::vector<std::string> out = {"#", "^"};
  for (int i = 0; i < PRS_PHONEMES; ++i)
    if (i != PRS_BOUNDARY && i != PRS_SILENCE) out.push_back(trimmed(phoneme_table[i].code));
  return out;
}

// sierr: the names of its phone codes, the silence PA sent as a SYC_SIL.
std::vector<std::string> spanish_names() {
  std::vector<std::string> out;
  for (int32_t code = 5000; code <= 5041; ++code) {
    const std::string name = trimmed(sierr::phone_name(code));
    if (name != "PA") out.push_back(name);
  }
  return out;
}

// pprp: the names of its phoneme table's rows and of an absent code.
std::vector<std::string> polish_names() {
  std::vector<std::string> out;
  for (int row = 0; row <= PRP_TABLE_ROWS; ++row) out.push_back(trimmed(pprp_output_name(row)));
  return out;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

const TextVoice kVoices[] = {
    {"fratxt16",
     "fra16",
     "fr",
     "fr_phones.csv",
     french_names,
     {{"P", "P"},   {"T", "T"},   {"K", "K"},   {"B", "B"},   {"D", "D"},   {"G", "G"},   {"F", "F"},
      {"S", "S"},   {"CH", "CH"}, {"V", "V"},   {"Z", "Z"},   {"J", "J"},   {"M", "M"},   {"N", "N"},
      {"L", "L"},   {"R", "R"},   {"Y", "Y"},   {"W", "W"},   {"UI", "UI I"}, {"A", "A"}, {"O", "O"},
      {"AU", "AU"}, {"AI", "AI"}, {"EI", "EI"}, {"EU", "EU"}, {"OE", "OE"}, {"I", "I"},   {"U", "U"},
      {"OU", "OU"}, {"E", "E"},   {"AN", "AN"}, {"ON", "ON"}, {"IN", "IN"}, {"UN", "UN"}, {"OI", "OI"},
      {"#", ""},    {"^", ""}},
     {// UI is the glide of huit and nuit: before a vowel (nuit, cuiller,
      // huée, nuance, juin, quatuor) the voice's UI, which glides into it;
      // before a consonant or a pause, the whole syllable nucleus, the
      // glide and then the voice's I (huit, dix-huit, huitième, lui-même,
      // huit before a boundary).
      {"N UI I", "N UI I"},
      {"K UI I Y AI R", "K UI I Y AI R"},
      {"UI EI", "UI EI"},
      {"N UI AN S", "N UI AN S"},
      {"J UI IN", "J UI IN"},
      {"K W A T UI O R", "K W A T UI O R"},
      {"UI T", "UI I T"},
      {"D I Z UI T", "D I Z UI I T"},
      {"UI T Y AI M", "UI I T Y AI M"},
      {"L UI M AI M", "L UI I M AI M"},
      {"UI ^ A", "UI I A"},
      {"UI # UI I", "UI I UI I"}}},
    {"estxt16",
     "spa16",
     "es",
     "es_phones.csv",
     spanish_names,
     {{"A", "A"},   {"E", "E"},   {"I", "I"},   {"O", "O"},   {"U", "U"},   {"A:", "A:"}, {"E:", "E:"},
      {"I:", "I:"}, {"O:", "O:"}, {"U:", "U:"}, {"P", "P"},   {"B", "B"},   {"BB", "BB"}, {"T", "T"},
      {"D", "D"},   {"DD", "DD"}, {"K", "K"},   {"G", "G"},   {"GG", "GG"}, {"GV", "GV"}, {"GH", "GH"},
      {"F", "F"},   {"Z", "Z"},   {"S", "S"},   {"X", "X"},   {"CH", "CH"}, {"SH", "SH"}, {"R", "R"},
      {"RR", "RR"}, {"L", "L"},   {"LL", "LL"}, {"Y", "Y"},   {"M", "M"},   {"N", "N"},   {"NN", "NN"},
      {"#", ""},    {"^", ""}},
     {// Glides: before a vowel, and after an open one.
      {"I A", "J A"},
      {"I U", "J U"},
      {"I O:", "J O:"},
      {"U E", "W E"},
      {"U I", "W I"},
      {"A I", "A J"},
      {"E: I", "E: J"},
      {"A U", "A W"},
      {"O: U", "O: W"},
      // Vowels: a stressed one never glides, nor i and u beside each other
      // at a pause's side, nor before a stressed i or u.
      {"I: A", "I: A"},
      {"A I:", "A I:"},
      {"I", "I"},
      {"I I:", "I I:"},
      {"U U:", "U U:"},
      {"M I", "M I"},
      // n before a velar; s before a voiced consonant.
      {"N K", "NG K"},
      {"N G", "NG G"},
      {"N GG", "NG GG"},
      {"N X", "NG X"},
      {"N T", "N T"},
      {"S M", "SS M"},
      {"S DD", "SS DD"},
      {"S RR", "SS RR"},
      {"S L", "SS L"},
      {"S T", "S T"},
      {"S A", "S A"}}},
    {"pltxt16",
     "pol16",
     "pl",
     "pl_phones.csv",
     polish_names,
     {{"i", "i"},   {"I", "I"},   {"e", "e"},   {"a", "a"},   {"o", "o"},   {"u", "u"},   {"p", "p"},
      {"b", "b"},   {"t", "t"},   {"d", "d"},   {"k", "k"},   {"k'", "k'"}, {"g", "g"},   {"g'", "g'"},
      {"f", "f"},   {"v", "v"},   {"s", "s"},   {"z", "z"},   {"S", "S"},   {"Z", "Z"},   {"s'", "s'"},
      {"z'", "z'"}, {"x", "x"},   {"ts", "ts"}, {"dz", "dz"}, {"tS", "tS"}, {"dZ", "dZ"}, {"Ts", "Ts"},
      {"Dz", "Dz"}, {"m", "m"},   {"n", "n"},   {"n'", "n'"}, {"N", "N"},   {"l", "l"},   {"rr", "rr"},
      {"w", "w"},   {"j", "j"},   {"#", ""}},
     {// Nasal vowels before a fricative and at a pause; before a stop or
      // an affricate, the vowel and the nasal of its place.
      {"e N s", "e~ N s"},
      {"o N S", "o~ N S"},
      {"o N", "o~ N"},
      {"o N p", "o m p"},
      {"e N b", "e m b"},
      {"e N t", "e n t"},
      {"e N ts", "e n ts"},
      {"o N dZ", "o n dZ"},
      {"o N Ts", "o n' Ts"},
      {"e N k", "e ng k"},
      {"e N g'", "e ng g'"},
      // Voicing: before a voiced obstruent, or a voiceless one and then a
      // voiced one.
      {"s' b", "z' b"},
      {"k Z", "g Z"},
      {"tS b", "dZ b"},
      {"t d", "d d"},
      {"f z", "v z"},
      {"s t d", "z d d"},
      {"k' g'", "g' g'"},
      {"Ts Dz", "Dz Dz"},
      {"S dZ", "Z dZ"},
      {"p g", "b g"},
      {"ts b", "dz b"},
      {"x z", "h z"},
      {"x b", "h b"},
      {"s x d", "z h d"},
      // v, the sonorants and the voiceless ones voice nothing (the voice's
      // diphone of a voiceless one and v is the units' business).
      {"s v", "s v"},
      {"t v", "t v"},
      {"t rr", "t rr"},
      {"s t", "s t"},
      {"e n", "e n"}}},
};

void PrintTo(const TextVoice& v, std::ostream* os) { *os << v.text_voice; }

class TextVoiceLabels : public testing::TestWithParam<TextVoice> {};

TEST_P(TextVoiceLabels, TheTableHasARowForEveryNameTheEngineSends) {
  const TextVoice& v = GetParam();
  std::set<std::string> rows;
  for (const Row& row : v.names) EXPECT_TRUE(rows.insert(row.sent).second) << "a second row for " << row.sent;
  for (const std::string& name : v.sent()) EXPECT_EQ(rows.count(name), 1u) << v.text_voice << ": no row for " << name;
  const std::vector<std::string> sent = v.sent();
  const std::set<std::string> names(sent.begin(), sent.end());
  for (const Row& row : v.names) EXPECT_EQ(names.count(row.sent), 1u) << row.sent << " is no name the engine sends";
}

TEST_P(TextVoiceLabels, EveryNameBecomesItsPhonesOfTheVoice) {
  const TextVoice& v = GetParam();
  kvx::test::TempDir dir;
  voicekit::Dictionary dictionary;
  festvox::test::write_phone_table_voice(v.table, v.voice, v.language, dir.file(std::string("voices/") + v.voice),
                                         &dictionary);
  if (HasFatalFailure()) return;
  std::set<std::string> labels;
  for (const voicekit::Phone& p : dictionary.phones) labels.insert(p.label);
  for (const std::vector<Row>* table : {&v.names, &v.contexts}) {
    for (const Row& row : *table) {
      const std::vector<std::string> want = words(row.phones);
      for (const std::string& phone : want) EXPECT_EQ(labels.count(phone), 1u) << phone << " is no phone of " << v.voice;
      EXPECT_EQ(festvox::test::names_matched(dir, v.text_voice, v.voice, words(row.sent)), want)
          << "\"" << row.sent << "\" on " << v.voice;
    }
  }
}

// fra16's UI where no vowel follows: the glide UI and the vowel I share the
// code's time, a third and two thirds, and its pitch, which runs on from
// the one to the other.
TEST(FrenchGlide, WithoutAVowelAfterItTheGlideAndItsIShareTheCodesTimeAndPitch) {
  struct Case {
    const char* proso;  // a \proso block's phones, UI among them
    int length;         // UI's length, ms
    int from, to;       // its pitch at its start and end, Hz
  };
  const Case cases[] = {
      {"T 100 0 60 100 0 UI 100 0 90 130 0", 90, 100, 130},   // huit before a pause
      {"UI 120 0 150 90 0 T 90 0 60 90 0", 150, 120, 90},     // huit, its t
      {"L 110 0 50 110 0 UI 110 0 66 100 0 M 100 0 60 100 0", 66, 110, 100},
  };
  kvx::test::TempDir dir;
  voicekit::Dictionary dictionary;
  festvox::test::write_phone_table_voice("fr_phones.csv", "fra16", "fr", dir.file("voices/fra16"), &dictionary);
  if (HasFatalFailure()) return;
  for (const Case& c : cases) {
    const festvox::test::ChainRun run = festvox::test::run_names_chain(
        dir, "fratxt16", "fra16", std::string("\\proso{sil 100 ") + c.proso + " sil 100}\n");
    ASSERT_TRUE(run.started) << run.log;
    const std::vector<festvox::test::WrittenPhone> phones = festvox::test::written_phones(run.items);
    size_t at = 0;
    while (at < phones.size() && phones[at].label != "UI") ++at;
    ASSERT_LT(at + 1, phones.size()) << c.proso;
    const festvox::test::WrittenPhone& glide = phones[at];
    const festvox::test::WrittenPhone& vowel = phones[at + 1];
    ASSERT_EQ(vowel.label, "I") << c.proso;
    EXPECT_NEAR(glide.length(), c.length / 3, 1) << c.proso;
    EXPECT_NEAR(vowel.length(), c.length - c.length / 3, 1) << c.proso;
    EXPECT_NEAR(glide.length() + vowel.length(), c.length, 1) << c.proso;
    EXPECT_EQ(glide.start, c.from) << c.proso;
    EXPECT_EQ(glide.end(), vowel.start) << c.proso;
    EXPECT_EQ(vowel.end(), c.to) << c.proso;
    EXPECT_GT(std::abs(glide.end() - c.from), 0) << c.proso;
    EXPECT_LT(std::abs(glide.end() - c.from), std::abs(c.to - c.from)) << c.proso;
  }
}

INSTANTIATE_TEST_SUITE_P(Demo, TextVoiceLabels, testing::ValuesIn(kVoices),
                         [](const testing::TestParamInfo<TextVoice>& info) {
                           return std::string(info.param.text_voice);
                         });

}  // namespace
}  // namespace kvx::espvoice

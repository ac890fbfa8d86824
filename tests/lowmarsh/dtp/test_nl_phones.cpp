// The phone table of the generated Dutch voice (tools/espvoice/nl_phones.csv)
// against the names ddtp sends: every name but the pause is a label of the
// table, once, and is cut from the espeak-ng phoneme of the same sound (a
// row per name, as a phonetician reads it: $ the schwa of de, ^ the vowel
// of put, V a consonant). The pause is no label (a rule file makes it the
// silence sl).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lowmarsh/dtp/dtp_points.h"

namespace {

struct Row {
  std::string espeak;
  std::string type;  // VO, CO, AU
};

// "\xNN" escapes of a label as bytes.
std::string unescaped(const std::string& label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label.compare(i, 2, "\\x") == 0 && i + 3 < label.size()) {
      out += static_cast<char>(std::stoi(label.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += label[i];
    }
  }
  return out;
}

// The table's rows by label; a label given twice fails the test.
std::map<std::string, Row> phone_table() {
  std::ifstream in(KVX_SOURCE_DIR "/tools/espvoice/nl_phones.csv");
  EXPECT_TRUE(in.good()) << "tools/espvoice/nl_phones.csv";
  std::map<std::string, Row> rows;
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    EXPECT_GE(fields.size(), 3u) << line;
    if (fields.size() < 3) continue;
    const std::string label = unescaped(fields[1]);
    EXPECT_EQ(rows.count(label), 0u) << "a label given twice: " << fields[1];
    rows[label] = Row{fields[0], fields[2]};
  }
  return rows;
}

// Each name ddtp sends and the espeak-ng phoneme of its sound.
const struct {
  const char* name;
  const char* espeak;
  const char* sound;
} kSounds[] = {
    {"$", "@", "the schwa: de, morgen, kinderen"},
    {"^", "8", "the vowel of put, zus"},
    {"V", "v", "the labiodental consonant, said as v"},
    {"?", "?", "the glottal stop"},
    {"@", "VU", "ou, au: hout"},
    {"A", "A", "pad"},
    {"E", "E", "bed"},
    {"I", "I", "pit"},
    {"O", "O", "pot"},
    {"a", "a:", "paal"},
    {"e", "e:", "veel"},
    {"i", "i", "piet"},
    {"o", "o:", "boot"},
    {"u", "u", "boek"},
    {"y", "y", "nu"},
    {"J", "EI", "ei, ij: tijd"},
    {"Y", "Wy", "ui: huis"},
    {"G", "Q", "the g of goed"},
    {"H", "x", "ch: lachen"},
    {"S", "S", "sj: sjaal"},
    {"Z", "Z", "zj: garage"},
    {"N", "N", "ng: zingen"},
    {"b", "b", "bal"},
    {"d", "d", "dak"},
    {"f", "f", "fiets"},
    {"g", "g", "goal"},
    {"h", "h", "huis"},
    {"j", "j", "jas"},
    {"k", "k", "kat"},
    {"l", "l", "lam"},
    {"m", "m", "man"},
    {"n", "n", "nee"},
    {"p", "p", "pen"},
    {"r", "r", "rood"},
    {"s", "s", "zes"},
    {"t", "t", "tak"},
    {"v", "v", "vis"},
    {"w", "v#", "wat"},
    {"z", "z", "zee"},
    {"\xC9", "E", "the long open e of creme"},
    {"\xD6", "Y:", "the open rounded e of freule"},
    {"\xF6", "Y:", "eu: deur"},
    {"\xE2", "A~", "the nasal a of restaurant"},
    {"\xEA", "E", "the nasal e of bulletin, said as the e of bed"},
    {"\xF4", "O~", "the nasal o of chanson"},
    {"\xFB", "8", "the nasal eu of parfum, said as the vowel of put"},
};

TEST(NlPhones, EveryNameDdtpSendsIsTheVoicesPhoneOfItsSound) {
  const std::map<std::string, Row> table = phone_table();
  std::map<std::string, std::string> want;
  for (const auto& s : kSounds) want[s.name] = s.espeak;
  for (int c = 1; c < 256; ++c) {
    const uint8_t name = dtp_symbol(static_cast<uint8_t>(c));
    if (name == 0 || name == '#') continue;
    const std::string label(1, static_cast<char>(name));
    ASSERT_EQ(want.count(label), 1u) << "a name ddtp sends is missing from the test's table: " << label;
    const auto row = table.find(label);
    ASSERT_NE(row, table.end()) << "no phone of the voice for " << label;
    EXPECT_EQ(row->second.espeak, want[label]) << label;
    want.erase(label);
  }
  EXPECT_TRUE(want.empty()) << "the test's table names what ddtp never sends";
  EXPECT_EQ(table.count("#"), 0u) << "the pause is no label";
  ASSERT_EQ(table.count("sl"), 1u);
  EXPECT_EQ(table.at("sl").espeak, "_");
}

TEST(NlPhones, TheSchwaAndTheVowelOfPutAreVowelsAndVAConsonant) {
  const std::map<std::string, Row> table = phone_table();
  ASSERT_EQ(table.count("$"), 1u);
  ASSERT_EQ(table.count("^"), 1u);
  ASSERT_EQ(table.count("V"), 1u);
  EXPECT_EQ(table.at("$").type, "VO");
  EXPECT_EQ(table.at("^").type, "VO");
  EXPECT_EQ(table.at("V").type, "CO");
  EXPECT_NE(table.at("$").espeak, table.at("^").espeak) << "the schwa is no other vowel";
}

}  // namespace

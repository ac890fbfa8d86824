// The lexicons of the Dutch rules, from their sources to their readings:
// real sizes (several hundred abbreviations, about two thousand exception
// words and compound parts), no word of the accuracy lists among the words
// whose reading a lexicon gives (the lists stay held apart), no word in two lexicons (the first would hide the
// other), and each lexicon doing its part through the rules (weak forms,
// letters and acronyms spelled, abbreviations written out, verb forms,
// loans, learned words, the word lexicon, compounds cut into parts).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/lowmarsh/dg2p/dg2p_run.h"

namespace {

const std::string kData = KVX_SOURCE_DIR "/lowmarsh/dg2p/data/";

// The words of a lexicon source by section ("[N ...]" of the exceptions;
// "W3" and "parts" for the other two files).
std::map<std::string, std::vector<std::string>> words_of(const std::string& file, const std::string& section) {
  std::map<std::string, std::vector<std::string>> out;
  std::ifstream in(kData + file);
  EXPECT_TRUE(in.good()) << file;
  std::string current = section;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      current = "E" + line.substr(1, line.find_first_of(" ]") - 1);
      continue;
    }
    const size_t bar = line.find(" | ");
    if (bar != std::string::npos) out[current].push_back(line.substr(0, bar));
  }
  return out;
}

std::set<std::string> accuracy_words() {
  std::set<std::string> words;
  for (const char* list : {"accuracy_words.txt", "accuracy_long.txt"}) {
    std::ifstream in(KVX_SOURCE_DIR "/tests/lowmarsh/data/" + std::string(list));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line[0] != '#' && line.find('\t') != std::string::npos) words.insert(line.substr(0, line.find('\t')));
    }
  }
  return words;
}

struct Sources {
  std::map<std::string, std::vector<std::string>> lexicons;  // E16 ... E61, W3
  std::vector<std::string> parts;
  Sources() {
    lexicons = words_of("exceptions.txt", "");
    lexicons["W3"] = words_of("words.txt", "W3")["W3"];
    parts = words_of("parts.txt", "parts")["parts"];
  }
  size_t count(std::initializer_list<const char*> names) const {
    size_t n = 0;
    for (const char* name : names) n += lexicons.count(name) != 0 ? lexicons.at(name).size() : 0;
    return n;
  }
};

TEST(LexiconSources, RealSizes) {
  const Sources s;
  EXPECT_GE(s.count({"E17", "E34", "E61"}), 300u) << "abbreviations and acronyms";
  EXPECT_GE(s.count({"E16", "E18", "E19", "E30", "E31", "W3"}), 1900u) << "exception words";
  EXPECT_GE(s.parts.size(), 1950u) << "compound parts";
}

TEST(LexiconSources, TheAccuracyListsStayHeldApart) {
  const Sources s;
  const std::set<std::string> held = accuracy_words();
  ASSERT_GT(held.size(), 600u);
  for (const auto& [name, words] : s.lexicons) {
    for (const std::string& w : words) EXPECT_EQ(held.count(w), 0u) << w << " of " << name << " is in an accuracy list";
  }
  // A compound part found in W2 gives its word class only (its letters stay
  // for the letter rules), so the common words of the lists may be parts.
}

TEST(LexiconSources, NoWordInTwoLexicons) {
  const Sources s;
  std::map<std::string, std::string> seen;
  for (const auto& [name, words] : s.lexicons) {
    for (const std::string& w : words) {
      const auto [it, fresh] = seen.emplace(w, name);
      EXPECT_TRUE(fresh) << w << " is in " << it->second << " and " << name;
    }
  }
  std::set<std::string> parts;
  for (const std::string& w : s.parts) EXPECT_TRUE(parts.insert(w).second) << "the part " << w << " twice";
}

TEST(LexiconSources, EachLexiconDoesItsPartThroughTheRules) {
  dg2p_test::SampleLexicons lexicons;
  ASSERT_TRUE(lexicons.ok());
  const struct {
    const char* text;
    const char* tier0;
  } cases[] = {
      {"t huis", "$t 'hYs #"},               // E19: 't huis, the apostrophe gone
      {"m n boek", "m $n 'buk #"},           // m'n boek
      {"x", "'Iks #"},                       // E34: a letter by its name
      {"tv", "'te 've #"},                   // and a short acronym spelled
      {"anwb", "'a En 'we 'be #"},           // E61: a longer one
      {"ca", "'sIr-ka #"},                   // E17: an abbreviation written out
      {"mevr Jansen", "m$-'vr@ 'jAn-s$n #"},  // and then read from the word lexicon
      {"opent", "'o-p$nt #"},                // E30: a verb form
      {"bladeren", "'bla-d$-r$n #"},         // and a plural
      {"weekend", "'wi-kEnt #"},             // E31: English loans
      {"niveau", "ni-'vo #"},                // E16: French loans
      {"garage", "Ga-'ra-Z$ #"},
      {"biologie", "bi-o-lo-'Gi #"},         // E18: learned words
      {"café", "ka-'fe #"},                  // W3: words with accents
      {"kinderkamer", "'kIn-d$r+ka-m$r #"},  // compounds cut into parts
      {"wasmachine", "'wAs+ma-Si-n$ #"},     // a part respelled for the rules (W1)
  };
  for (const auto& c : cases) {
    std::string got = dg2p_test::dutch(c.text);
    while (!got.empty() && got.back() == ' ') got.pop_back();
    EXPECT_EQ(got, c.tier0) << c.text;
  }
}

}  // namespace

// The Dutch rule base: a table of words and texts with their tier 0
// (data/rules_table.txt: a row per rule family and per kind of reading),
// the source check: every letter has a rule that reads it, and every
// phoneme a rule writes is in ddtp's alphabet; phonetic input with its
// prosody markup passes the text rules whole.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/bench/table_rows.h"
#include "tests/lowmarsh/dg2p/dg2p_run.h"

namespace {

TEST(NlRules, EveryRowOfTheTable) {
  dg2p_test::SampleLexicons lexicons;
  ASSERT_TRUE(lexicons.ok());
  int rows = 0;
  std::ifstream in(KVX_TEST_DATA_DIR "/rules_table.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t bar = line.find(" | ");
    ASSERT_NE(bar, std::string::npos) << line;
    const std::string text = line.substr(0, bar);
    const std::string want = line.substr(bar + 3);
    EXPECT_EQ(dg2p_test::dutch(text), want) << text;
    ++rows;
  }
  EXPECT_GE(rows, 60);
}

// ddtp's 47 phoneme codes, and the marks tier 0 carries beside them.
bool in_alphabet(unsigned char c) {
  static const std::string codes = "#$?@AEGHIJNOSVYZ^abdefghijklmnoprstuvwyz\x90\x99\x83\x88\x93\x94\x96";
  static const std::string marks = " '`-+";
  return c != 0 && (codes.find(static_cast<char>(c)) != std::string::npos || marks.find(static_cast<char>(c)) != std::string::npos);
}

TEST(NlRules, EveryLetterIsReadAndEveryOutputIsInTheAlphabet) {
  // Every letter alone, doubled and in a word: what comes out is phonemes.
  std::string letters = "abcdefghijklmnopqrstuvwxyz";
  letters += "\xC3\xA9\xC3\xAB\xC3\xAF\xC3\xBC\xC3\xA8\xC3\xAA\xC3\xA0\xC3\xA4\xC3\xA2\xC3\xAE\xC3\xA7";  // é ë ï ü è ê à ä â î ç
  const std::vector<uint32_t> none;
  size_t i = 0;
  while (i < letters.size()) {
    const size_t n = (static_cast<unsigned char>(letters[i]) >= 0xC0) ? 2 : 1;
    const std::string letter = letters.substr(i, n);
    i += n;
    for (const std::string& text : {"k" + letter + "t", letter + letter, "b" + letter + "ren", letter}) {
      const std::string out = dg2p_test::run(g2p_dutch_rules, dg2p_test::symbols(text) + " . ");
      for (const char c : out) {
        EXPECT_TRUE(in_alphabet(static_cast<unsigned char>(c))) << text << " -> " << dg2p_test::shown(out);
      }
    }
  }
  // Numbers, dates, times, money, symbols and addresses come out as
  // phonemes too.
  for (const char* text : {"1234567", "31/12/2000", "23:59", "EUR2,50", "100$", "1/2", "50%", "1ste", "3e",
                           "\x1Eur http://www.kvx.nl/a1 \x1Fur", "\x1E" "ad jan@kvx.nl \x1F" "ad", "12.34.56.78"}) {
    const std::string out = dg2p_test::run(g2p_dutch_rules, dg2p_test::symbols(text) + " . ");
    for (const char c : out) EXPECT_TRUE(in_alphabet(static_cast<unsigned char>(c))) << text << " -> " << dg2p_test::shown(out);
  }
}

// A transcription between the phonetic markers keeps its markup's digits,
// signs and capitals through the number, symbol, case, syllable and stress
// rules; the groups' brackets and commas come out as the codes 30 31 29
// and its punctuation as a pause; the words around it are read as usual.
TEST(NlRules, PhoneticInputPassesTheTextRulesWhole) {
  const struct {
    const char* text;
    const char* tier0;
  } cases[] = {
      {"\x11/+'mA[180(20,140)(150,0)]n\x11/+ kost 12 euro",
       "'mA[180\\x1E20\\x1D140\\x1F\\x1E150\\x1D0\\x1F]n 'kOst 'twalf '\\x94-ro # "},
      {"Het \x11/+E+%~[+20] A&u[-5] *, S\x11/+ is 3:45", "$t \\x96[+20]@[-5]#S Is 'dri 'yr 'vJf+$n+ver-t$H # "},
      {"zeg \x11/+mAn\x11/+ nu", "'zEH mAn 'ny # "},
      {"\x11/+nK[40(0,0)]\x11/+", "N[40\\x1E0\\x1D0\\x1F] # "},
  };
  dg2p_test::SampleLexicons lexicons;
  ASSERT_TRUE(lexicons.ok());
  for (const auto& c : cases) EXPECT_EQ(dg2p_test::dutch(c.text), c.tier0) << c.text;
}

}  // namespace

// Phonetic input with prosody markup, given in the text as a user
// exception, through the whole Dutch chain: the marked phoneme comes out
// of ddtp with the markup's duration and passes through its pitch points,
// the phonemes around it keep their place, and the words around the
// stretch are read by the letter rules as usual.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"

namespace {

const char* const kVoices = "nl1 du - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

struct Phoneme {
  std::string name;
  int ms = 0;                // the sum of its stretches
  std::vector<int> pitches;  // the pitch at its start and after each stretch
};

// "SYC_PHO a [106,0] 50 [ 99,0]": the name, then the pitch at the start
// and after each stretch.
Phoneme phoneme(const std::string& item) {
  Phoneme p;
  std::string text;
  for (const char c : item) {
    if (c != ' ' || text.empty() || text.back() != '[') text += c;
  }
  std::istringstream in(text);
  std::string kind;
  in >> kind >> p.name;
  std::string token;
  while (in >> token) {
    if (token[0] == '[') {
      p.pitches.push_back(std::stoi(token.substr(1)));
    } else {
      p.ms += std::stoi(token);
    }
  }
  return p;
}

std::vector<Phoneme> speak(const std::string& phon) {
  const kvx::test::ChainRun r = kvx::test::RunChain(
      {.modules = "predoc ini pnld dg2p ddvf ddtp", .voice = "nl1", .voices = kVoices},
      {kvx::test::Except("", phon, "", "man"), kvx::test::Text(" zegt het nu."), kvx::test::Flush()});
  EXPECT_TRUE(r.started) << r.log;
  std::vector<Phoneme> out;
  for (const std::string& item : kvx::test::Named(r.items, "SYC_PHO")) out.push_back(phoneme(item));
  return out;
}

std::string names(const std::vector<Phoneme>& list) {
  std::string s;
  for (const Phoneme& p : list) s += p.name;
  return s;
}

TEST(DutchPhoneticInput, TheMarkupReachesTheRulePassIntact) {
  const std::vector<Phoneme> plain = speak("'mAn");
  const std::vector<Phoneme> marked = speak("'mA[180(20,140)(150,120)]n");
  EXPECT_EQ(names(plain).substr(0, 4), "mAnz");
  ASSERT_EQ(names(marked), names(plain));
  const Phoneme& a = marked[1];
  EXPECT_EQ(a.ms, 180);
  EXPECT_NE(plain[1].ms, 180);
  // The pitch passes through the markup's points (140 Hz 20 ms in, 120 Hz
  // at 150 ms), whatever the baseline offset adds.
  bool high = false;
  for (const int hz : a.pitches) high = high || hz >= 130;
  EXPECT_TRUE(high) << "no point near 140 Hz";
}

}  // namespace

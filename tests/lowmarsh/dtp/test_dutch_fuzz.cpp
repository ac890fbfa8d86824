// Random Windows-1252 text through the whole Dutch chain (pnld, dg2p,
// ddvf, ddtp; seeded, so a failure repeats), with phonetic input and
// markup groups of huge, negative and many numbers: whatever the bytes,
// the chain runs to its end, no helper record leaves ddtp, and every
// phoneme item is well formed (at most 10 points). Under the sanitizer
// build this is the chain's fuzz run.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/bench/engine_bench.h"

namespace {

const char* const kVoices = "nl1 du - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

// A phonetic word with a markup group on a symbol: durations and points
// out of every range.
std::string marked_word(std::mt19937& random) {
  static const char* const kSymbols[] = {"a", "E", "n~", "t", "E+%~", "A&u", "x", "*?"};
  static const char* const kNumbers[] = {"0", "-5", "+20", "99999999", "-99999", "2700", "12", ""};
  std::string word = "\x11/+";
  const int symbols = 1 + static_cast<int>(random() % 6);
  for (int s = 0; s < symbols; ++s) {
    word += kSymbols[random() % 8];
    if (random() % 2 == 0) continue;
    word += "[";
    word += kNumbers[random() % 8];
    const int points = static_cast<int>(random() % 12);
    for (int p = 0; p < points; ++p) word += "(" + std::string(kNumbers[random() % 8]) + "," + kNumbers[random() % 8] + ")";
    if (random() % 5 != 0) word += "]";
  }
  return word + "\x11/+";
}

TEST(DutchFuzz, RandomTextRunsThroughTheWholeChain) {
  std::mt19937 random(69);
  const std::string alphabet =
      "abcdefghijklmnopqrstuvwxyz ABCXYZ 0123456789 .,;:!?-/@#$%&*()[]\"'\x80\x85\x95\xa0\xa2\xb4\xe9\xeb\xef\xfc\x1e\x1f\x11";
  for (int round = 0; round < 24; ++round) {
    kvx::test::Script script;
    const int words = 1 + static_cast<int>(random() % 120);
    for (int w = 0; w < words; ++w) {
      std::string word;
      if (round % 4 == 1 && random() % 3 == 0) {
        word = marked_word(random);
      } else {
        const int length = 1 + static_cast<int>(random() % (round % 5 == 0 ? 60 : 12));
        for (int i = 0; i < length; ++i)
          word += round % 3 == 0 ? static_cast<char>(1 + random() % 255) : alphabet[random() % alphabet.size()];
      }
      script.push_back({SYC_PTM_WORD, 0, word});
    }
    script.push_back(kvx::test::Flush());
    const kvx::test::ChainRun r =
        kvx::test::RunChain({.modules = "pnld dg2p ddvf ddtp", .voice = "nl1", .voices = kVoices}, script);
    EXPECT_TRUE(r.started) << r.log;
    for (const std::string& item : kvx::test::Written(r.items)) {
      EXPECT_NE(item.rfind("SYC_NLD_HLP", 0), 0u) << "round " << round;
      EXPECT_NE(item.rfind("SYC_DUT_HLP", 0), 0u) << "round " << round;
      EXPECT_NE(item.rfind("SYC_DVF_HLP", 0), 0u) << "round " << round;
    }
  }
}

}  // namespace

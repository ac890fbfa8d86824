// Random Windows-1252 text through pnld and dg2p (seeded, so a failure
// repeats): whatever the bytes, the chain runs to its end and every
// sentence gets its record. Under the sanitizer build this is the chain's
// fuzz run.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/bench/engine_bench.h"

namespace {

const char* const kVoices = "nl1 du - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

TEST(Dg2pFuzz, RandomTextRunsThroughTheChain) {
  std::mt19937 random(68);
  const std::string alphabet =
      "abcdefghijklmnopqrstuvwxyz ABCXYZ 0123456789 .,;:!?-/@#$%&*()[]\"'\x80\x85\x95\xa0\xa2\xb4\xe9\xeb\xef\xfc\x1e\x1f\x11";
  for (int round = 0; round < 30; ++round) {
    kvx::test::Script script;
    const int words = 1 + static_cast<int>(random() % 120);
    for (int w = 0; w < words; ++w) {
      std::string word;
      const int length = 1 + static_cast<int>(random() % (round % 5 == 0 ? 60 : 12));
      for (int i = 0; i < length; ++i) {
        word += round % 3 == 0 ? static_cast<char>(1 + random() % 255) : alphabet[random() % alphabet.size()];
      }
      script.push_back({SYC_PTM_WORD, 0, word});
    }
    script.push_back(kvx::test::Flush());
    const kvx::test::ChainRun r =
        kvx::test::RunChain({.modules = "pnld dg2p", .voice = "nl1", .voices = kVoices}, script);
    EXPECT_TRUE(r.started) << r.log;
    int records = 0;
    for (const std::string& item : kvx::test::Written(r.items)) records += item.rfind("SYC_DUT_HLP", 0) == 0 ? 1 : 0;
    EXPECT_GE(records, 1) << "round " << round;
  }
}

}  // namespace

// Replays the seed corpus of the fuzz target of bgra and bfon (data/
// fuzz_brz): word records without their NULs, raw helper records, words of
// 60 bytes, a phrase of 2000 words.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cariotta/convof/brz_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(BrzFuzzCorpus, EverySeedIsSound) {
  const std::filesystem::path corpus = std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_brz";
  EXPECT_GE(kvx::test::replay_corpus(corpus, brz_fuzz::RunBytes), 6);
}

// The chain kept between inputs reads the lexicon its first input loaded:
// no input after it loads the file again, and each gives the items of a
// fresh chain.
TEST(BrzFuzzCorpus, AKeptChainReadsTheLexiconLoadedForItsFirstInput) {
  const kvx::test::Script script{brz_test::word("casa"), brz_test::word("bonita"), kvx::test::Flush()};
  const kvx::test::ChainRun fresh = kvx::test::RunChain(brz_fuzz::Chain(), script);
  ASSERT_TRUE(fresh.started) << fresh.log;
  ASSERT_NE(fresh.log.find("Chargement de"), std::string::npos) << fresh.log;
  for (int input = 0; input < 3; ++input) {
    const kvx::test::ChainRun kept = kvx::test::RunReusedChain(brz_fuzz::Chain(), script);
    ASSERT_TRUE(kept.started) << kept.log;
    EXPECT_EQ(kept.items, fresh.items) << "input " << input;
    if (input > 0) {
      EXPECT_EQ(kept.log.find("Chargement de"), std::string::npos) << kept.log;
    }
  }
}

}  // namespace

// Replays the seed corpus of the tagger lexicon's fuzz target in the normal
// build.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/arnello/etichettatore/ieti_fuzz_body.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

TEST(IetiFuzzCorpus, EveryLexiconFileIsHandled) {
  EXPECT_GE(kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / "fuzz_ieti_lexicon",
                                     ieti_test::FuzzLexicon),
            10);
}

}  // namespace

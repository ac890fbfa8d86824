// Replays the seed corpora of the two fuzz targets in the normal build.
#include "tests/thamwick3/common/fuzz_bodies.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

int replay(const char* folder, int (*body)(const uint8_t*, size_t)) {
  return kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / folder, body);
}

TEST(FuzzCorpus, LexiconFiles) { EXPECT_GE(replay("fuzz_lexicon", FuzzLexiconFiles), 8); }

TEST(FuzzCorpus, HashStoreImages) { EXPECT_GE(replay("fuzz_hstore", FuzzHashStoreImage), 5); }

}  // namespace

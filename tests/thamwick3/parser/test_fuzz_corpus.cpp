// Replays the seed corpora of the parser's fuzz targets in the normal
// build.
#include "tests/thamwick3/parser/fuzz_bodies.h"
#include "tests/tools/support/fuzz_corpus.h"

namespace {

int replay(const char* folder, int (*body)(const uint8_t*, size_t)) {
  return kvx::test::replay_corpus(std::filesystem::path(KVX_TEST_DATA_DIR) / folder, body);
}

TEST(ParserFuzzCorpus, TagSequences) { EXPECT_GE(replay("fuzz_parse_tags", FuzzParseTags), 4); }

TEST(ParserFuzzCorpus, Records) { EXPECT_GE(replay("fuzz_parser_records", FuzzParserRecords), 4); }

}  // namespace

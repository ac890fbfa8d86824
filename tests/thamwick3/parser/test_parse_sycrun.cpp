// The tagger and the parser end to end through tools/sycrun: helper
// records as the pre-processor writes them leave with a tag on every word
// and punctuation mark and labelled bracket records.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/bench/temp_dir.h"
#include "tests/thamwick3/tagger/sycrun_chain.h"
#include "tests/thamwick3/tagger/tagger_fixture.h"

namespace {

class ParseSycrun : public tagtest::TaggerLexicon {};

TEST_F(ParseSycrun, RecordsLeaveTaggedAndBracketedAsInTheGoldenFile) {
  std::string log;
  const std::string records = std::string(KVX_SOURCE_DIR) + "/tests/thamwick3/tagger/data/chain_records.txt";
  const std::string out = tagtest::run_chain(root(), "etag enlp", records, "", &log);
  EXPECT_EQ(out, kvx::test::read_file(std::string(KVX_TEST_DATA_DIR) + "/chain_parsed.golden")) << log;
}

}  // namespace

// The tagger end to end through tools/sycrun: helper records as the
// pre-processor writes them leave with a tag on every word and punctuation
// mark, in stream order with the items between them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/bench/temp_dir.h"
#include "tests/thamwick3/tagger/sycrun_chain.h"
#include "tests/thamwick3/tagger/tagger_fixture.h"

namespace {

std::string data_file(const std::string& name) { return std::string(KVX_TEST_DATA_DIR) + "/" + name; }

class TagSycrun : public tagtest::TaggerLexicon {};

TEST_F(TagSycrun, RecordsLeaveTaggedAsInTheGoldenFile) {
  std::string log;
  const std::string out = tagtest::run_chain(root(), "etag", data_file("chain_records.txt"), "", &log);
  EXPECT_EQ(out, kvx::test::read_file(data_file("chain_tagged.golden"))) << log;
}

}  // namespace

// The tagger, the parser and the transcriber end to end through
// tools/sycrun: helper records as the pre-processor writes them leave with a
// transcription on every word (lexicon, clitic, compound and rule words),
// each written as kind 84 and then 19.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/bench/temp_dir.h"
#include "tests/thamwick3/tagger/sycrun_chain.h"
#include "tests/thamwick3/transcriber/transcriber_fixture.h"

namespace {

class XscSycrun : public xsctest::TranscriberData {};

TEST_F(XscSycrun, RecordsLeaveTranscribedAsInTheGoldenFile) {
  std::string log;
  const std::string records = std::string(KVX_TEST_DATA_DIR) + "/chain_records.txt";
  const std::string out = tagtest::run_chain(root(), "etag enlp exsc", records, "", &log);
  EXPECT_EQ(out, kvx::test::read_file(std::string(KVX_TEST_DATA_DIR) + "/chain_transcribed.golden")) << log;
  EXPECT_EQ(log.find("failed to transcribe"), std::string::npos) << log;
}

}  // namespace

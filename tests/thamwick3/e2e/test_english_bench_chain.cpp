// The English benchmark text (tests/thamwick3/data/english_bench.txt)
// through the front end, etkz, etag, enlp and exsc by tools/sycrun on the
// converted lexicon (skipped when set-up made none): every word and
// punctuation mark is tagged, every sentence's brackets balance, every word
// is transcribed. english_chain_figures gives the shares.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/setup_data.h"
#include "tests/bench/text_runs.h"
#include "tests/thamwick3/e2e/english_chain.h"

namespace {

TEST(EnglishBenchChain, EveryWordIsTaggedBracketedAndTranscribed) {
  const std::string folder = kvx::test::converted_lexicon_folder();
  if (!std::filesystem::exists(folder + "/lexicon_range.all")) GTEST_SKIP() << kvx::test::missing_lexicon();
  std::ifstream in(KVX_SOURCE_DIR "/tests/thamwick3/data/english_bench.txt");
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  ASSERT_TRUE(ucs_utf8_to_cp1252(utf8, &text));

  setenv("KORVEX_DATA_ROOT", std::filesystem::path(folder).parent_path().parent_path().c_str(), 1);
  std::string log;
  int status = -1;
  const std::vector<std::string> lines = kvx::test::sycrun_lines(
      KVX_SYCRUN, e2e::kEnglishVoices, e2e::channels("etkz etag enlp exsc"), text, &log, &status);
  unsetenv("KORVEX_DATA_ROOT");
  ASSERT_EQ(status, 0) << log;

  int words = 0, depth = 0;
  for (const std::string& record : e2e::records(lines)) {
    const std::string word = e2e::field(record, "word");
    const std::string bracket = e2e::field(record, "bracket");
    if (!bracket.empty()) {
      depth += bracket[0] == '(' ? 1 : -1;
      ASSERT_GE(depth, 0) << record;
      continue;
    }
    if (!word.empty() || !e2e::field(record, "punct").empty()) {
      EXPECT_NE(e2e::field(record, "tag"), "") << record;
    }
    if (word.empty()) continue;
    ++words;
    EXPECT_NE(e2e::field(record, "xsc"), "") << record;
  }
  EXPECT_EQ(depth, 0);
  EXPECT_GT(words, 2000);
  EXPECT_EQ(log.find("failed to transcribe"), std::string::npos);
  EXPECT_EQ(log.find("maximum transciption length exceeded"), std::string::npos);
  EXPECT_EQ(log.find("FATAL"), std::string::npos);
}

}  // namespace

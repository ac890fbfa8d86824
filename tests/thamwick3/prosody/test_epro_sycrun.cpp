// The English chain end to end through tools/sycrun: a paragraph of text
// (statements, a yes/no and a wh-question, numbers, a compound, clitics)
// through the front end, etkz, etag, enlp, exsc and epro on the tests'
// lexicon gives the phonemes, silences and marks of the golden file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"
#include "tests/thamwick3/prosody/english_data.h"

namespace {

// The lines of the item kinds epro writes for the back end.
std::string back_end_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (line.rfind("SYC_PHO ", 0) == 0 || line.rfind("SYC_SIL ", 0) == 0 || line.rfind("SYC_SGM ", 0) == 0) {
      out += line + "\n";
    }
  }
  return out;
}

TEST(EproSycrun, AParagraphGivesTheGoldenPhonemes) {
  const protest::EnglishData data;
  setenv("KORVEX_DATA_ROOT", data.root().c_str(), 1);
  const std::string channels =
      "PROCES english\nIN\nmdl predoc ini abrev except\ni/o plain\nvox en1\nprm -c i\n"
      "SYN\nmdl etkz etag enlp exsc epro\nvox en1\nOUT\nmdl null\ni/o plain\nvox en1\n";
  std::string log;
  int status = -1;
  const std::vector<std::string> lines = kvx::test::sycrun_lines(
      KVX_SYCRUN, "en1 en - M 100 100 100 100 100 100 lu - -\n", channels,
      kvx::test::read_file(std::string(KVX_TEST_DATA_DIR) + "/english_paragraph.txt"), &log, &status);
  unsetenv("KORVEX_DATA_ROOT");
  EXPECT_EQ(status, 0) << log;
  const std::string got = back_end_lines(lines);
  EXPECT_EQ(got, kvx::test::read_file(std::string(KVX_TEST_DATA_DIR) + "/english_paragraph.golden")) << log;
  EXPECT_EQ(log.find("not well defined"), std::string::npos) << log;
}

}  // namespace

// End to end: sycrun runs the front end, fppf, ftag, file2sp and
// prosodial on a French paragraph (a question, an exclamation, numbers,
// liaisons, elisions and a long sentence), plain lines in and out, and its
// phones, silences and syllable marks are compared with a golden file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/text_runs.h"

namespace {

std::string input_text() {
  std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/chain_input.txt");
  std::ostringstream s;
  s << in.rdbuf();
  return kvx::test::Cp1252(s.str());
}

// The lines of the kinds the back end reads.
std::vector<std::string> spoken(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.rfind("SYC_PHO", 0) == 0 || line.rfind("SYC_SIL", 0) == 0 || line.rfind("SYC_SGM", 0) == 0) {
      out.push_back(line);
    }
  }
  return out;
}

TEST(ProsodialSycrun, AFrenchParagraphGivesItsPhonesAndPauses) {
  const std::string voices = "fr1 fr - M 100 100 100 100 100 100 - - -\n";
  const std::string channels =
      "PROCES fr\nIN\nmdl predoc ini abrev except\ni/o plain\nvox fr1\nprm -c i\n"
      "SYN\nmdl fppf ftag file2sp prosodial\nvox fr1\nOUT\nmdl null\ni/o plain\nvox fr1\n";
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  std::string log;
  int status = -1;
  const std::vector<std::string> got = spoken(kvx::test::sycrun_lines(KVX_SYCRUN, voices, channels, input_text(), &log, &status));
  unsetenv("KORVEX_DATA_ROOT");
  ASSERT_EQ(status, 0) << log;
  const std::vector<std::string> golden =
      kvx::test::text_lines(kvx::test::file_text(std::string(KVX_TEST_DATA_DIR) + "/chain_golden.txt"));
  std::string text;
  for (const std::string& line : got) text += line + "\n";
  EXPECT_EQ(got, golden) << log << "\nGOT:\n" << text;
  EXPECT_GT(got.size(), 200u);
}

}  // namespace

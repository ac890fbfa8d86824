// End to end: sycrun runs predoc, ini, bppb, bgra and bfon on a checked-in
// Brazilian Portuguese paragraph (data/chain_input.txt) with the project's
// lexicon: the word records (word, phoneme tokens, syllables, stress and
// class) equal the golden lines (data/chain_golden.txt).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"

namespace {

const char* const kVoices = "br1 br - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
const char* const kChannels =
    "PROCES brz\nIN\nmdl predoc ini\ni/o plain\nvox br1\nprm -c i\n"
    "SYN\nmdl bppb bgra bfon\nvox br1\n"
    "OUT\nmdl null\ni/o plain\nvox br1\n";

std::string read_file(const std::string& name) {
  return kvx::test::file_text(std::string(KVX_TEST_DATA_DIR) + "/" + name);
}

TEST(BfonSycrun, ABrazilianParagraphGivesTheGoldenWordRecords) {
  std::string input;
  ASSERT_TRUE(ucs_utf8_to_cp1252(read_file("chain_input.txt"), &input));
  std::string log;
  int status = -1;
  const std::vector<std::string> lines =
      kvx::test::sycrun_lines(KVX_SYCRUN, kVoices, kChannels, input, &log, &status, {"-r", BGRA_RESOURCES});
  EXPECT_EQ(status, 0) << log;
  std::string got;
  for (const std::string& line : lines) {
    if (line.rfind("SYC_BRZ_HLP", 0) == 0) got += ucs_cp1252_to_utf8(line) + "\n";
  }
  EXPECT_EQ(got, read_file("chain_golden.txt")) << "GOT:\n" << got << log;
}

}  // namespace

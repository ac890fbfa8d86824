// End to end: sycrun runs predoc, ini, rppr and volgrin on a checked-in
// Russian paragraph (data/chain_input.txt, sent in Windows-1251) with the
// build's data set: the phonemes and pauses volgrin sends equal the golden
// lines (data/chain_golden.txt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"

namespace {

const char* const kVoices = "ru1 ru - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
const char* const kChannels =
    "PROCES volgrin\nIN\nmdl predoc ini\ni/o plain\nvox ru1\nprm -c i\n"
    "SYN\nmdl rppr volgrin\nvox ru1\n"
    "OUT\nmdl null\ni/o plain\nvox ru1\n";

std::string read_file(const std::string& name) {
  return kvx::test::file_text(std::string(KVX_TEST_DATA_DIR) + "/" + name);
}

TEST(VolgrinSycrun, ARussianParagraphGivesTheGoldenPhonemes) {
  std::string input;
  ASSERT_TRUE(ucs_utf8_to_cp1251(read_file("chain_input.txt"), &input));
  std::string log;
  int status = -1;
  const std::vector<std::string> lines = kvx::test::sycrun_lines(KVX_SYCRUN, kVoices, kChannels, input, &log, &status,
                                                                 {"-r", KVX_VOLGRIN_DATA "/rsrc.dsc"});
  EXPECT_EQ(status, 0) << log;
  std::string got;
  for (const std::string& line : lines) {
    if (line.rfind("SYC_PHO", 0) == 0 || line.rfind("SYC_SIL", 0) == 0) got += line + "\n";
  }
  EXPECT_EQ(got, read_file("chain_golden.txt")) << "GOT:\n" << got << log;
}

}  // namespace

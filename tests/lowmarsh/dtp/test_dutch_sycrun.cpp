// End to end: sycrun runs predoc, ini, pnld, dg2p, ddvf and ddtp on a
// checked-in Dutch paragraph (data/chain_input.txt, the sample lexicons of
// the build tree): the phonemes with their pitch points and the closing
// silences equal the golden item text (data/chain_golden.txt).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"

namespace {

const char* const kVoices = "nl1 du - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
const char* const kChannels =
    "PROCES ddtp\nIN\nmdl predoc ini\ni/o plain\nvox nl1\nprm -c i\n"
    "SYN\nmdl pnld dg2p ddvf ddtp\nvox nl1\n"
    "OUT\nmdl null\ni/o plain\nvox nl1\n";

std::string read_file(const std::string& name) {
  return kvx::test::file_text(std::string(KVX_TEST_DATA_DIR) + "/" + name);
}

TEST(DutchSycrun, ADutchParagraphGivesTheGoldenPhonemes) {
  std::string log;
  int status = -1;
  std::string input;
  ucs_utf8_to_cp1252(read_file("chain_input.txt"), &input);
  const std::vector<std::string> lines = kvx::test::sycrun_lines(
      KVX_SYCRUN, kVoices, kChannels, input, &log, &status, {"-r", KVX_BINARY_DIR "/lowmarsh/dg2p/lexicons/rsrc.dsc"});
  EXPECT_EQ(status, 0) << log;
  std::string got;
  for (const std::string& line : lines) {
    if (line.rfind("SYC_PHO", 0) == 0 || line.rfind("SYC_SIL", 0) == 0) got += ucs_cp1252_to_utf8(line) + "\n";
    EXPECT_NE(line.rfind("SYC_NLD_HLP", 0), 0u) << "ddtp drops the Dutch helper items";
  }
  EXPECT_EQ(got, read_file("chain_golden.txt")) << log;
}

}  // namespace

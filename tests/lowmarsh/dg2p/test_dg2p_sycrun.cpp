// End to end: sycrun runs predoc, ini, pnld and dg2p on a checked-in Dutch
// paragraph (data/chain_input.txt): the items come out in order around
// each SYC_DUT_HLP record (compared by its payload's size),
// equal to the golden item text (data/chain_golden.txt); and the rule base
// gives each sentence of the paragraph the golden tier 0
// (data/chain_tier0.txt).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/lowmarsh/dg2p/dg2p_run.h"

namespace {

const char* const kVoices = "nl1 du - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
const char* const kChannels =
    "PROCES dg2p\nIN\nmdl predoc ini\ni/o plain\nvox nl1\nprm -c i\n"
    "SYN\nmdl pnld dg2p\nvox nl1\n"
    "OUT\nmdl null\ni/o plain\nvox nl1\n";

std::string read_file(const std::string& name) {
  return kvx::test::file_text(std::string(KVX_TEST_DATA_DIR) + "/" + name);
}

TEST(Dg2pSycrun, ADutchParagraphGivesTheGoldenItems) {
  std::string log;
  int status = -1;
  std::string input;
  ucs_utf8_to_cp1252(read_file("chain_input.txt"), &input);
  std::vector<std::string> lines = kvx::test::sycrun_lines(KVX_SYCRUN, kVoices, kChannels, input, &log, &status);
  EXPECT_EQ(status, 0) << log;
  std::string got;
  for (std::string& line : lines) {
    line = ucs_cp1252_to_utf8(line);
    // The record's payload is shown with its address, which differs from
    // run to run: only its size is compared.
    const size_t arrow = line.find(" -> 0x");
    if (line.rfind("SYC_DUT_HLP", 0) == 0 && arrow != std::string::npos) line = line.substr(0, arrow) + ")";
    got += line + "\n";
  }
  EXPECT_EQ(lines, kvx::test::text_lines(read_file("chain_golden.txt"))) << "GOT:\n" << got << log;
}

TEST(Dg2pSycrun, EachSentenceGetsTheGoldenTier0) {
  dg2p_test::SampleLexicons lexicons;
  ASSERT_TRUE(lexicons.ok());
  const std::vector<std::string> sentences = kvx::test::text_lines(read_file("chain_sentences.txt"));
  const std::vector<std::string> golden = kvx::test::text_lines(read_file("chain_tier0.txt"));
  ASSERT_EQ(sentences.size(), golden.size());
  for (size_t i = 0; i < sentences.size(); ++i) EXPECT_EQ(dg2p_test::dutch(sentences[i]), golden[i]) << sentences[i];
}

}  // namespace

// End to end: sycrun runs predoc, ini and pnld on a checked-in Dutch text
// item (data/chain_input.txt, with a pause command and a notification
// mark), plain lines in and out: the helper records (each kind-84 copy
// before its kind-38 record) and the held items in input order, equal to
// the golden item text (data/chain_golden.txt).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/lowmarsh/preproc/pnld_run.h"

namespace {

const char* const kVoices = "nl1 du - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
// predoc and ini read the text line; pnld writes item lines.
const char* const kChannels =
    "PROCES pnld\nIN\nmdl predoc ini\ni/o plain\nvox nl1\nprm -c i\n"
    "SYN\nmdl pnld\nvox nl1\n"
    "OUT\nmdl null\ni/o plain\nvox nl1\n";

std::string read_file(const std::string& name) {
  return kvx::test::file_text(std::string(KVX_TEST_DATA_DIR) + "/" + name);
}

TEST(PnldSycrun, ADutchTextGivesTheGoldenItems) {
  std::string log;
  int status = -1;
  std::vector<std::string> lines = kvx::test::sycrun_lines(
      KVX_SYCRUN, kVoices, kChannels, pnld_test::cp1252(read_file("chain_input.txt")), &log, &status);
  EXPECT_EQ(status, 0) << log;
  std::string got;
  for (std::string& line : lines) {
    line = ucs_cp1252_to_utf8(line);
    got += line + "\n";
  }
  EXPECT_EQ(lines, kvx::test::text_lines(read_file("chain_golden.txt"))) << "GOT:\n" << got << log;
}

}  // namespace

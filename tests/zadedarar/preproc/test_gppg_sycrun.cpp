// End to end: sycrun runs predoc, ini, abrev, except and gppg on a German
// text item (a pause command, a notification mark, abbreviations of the
// voice's German table, a user exception), plain lines in and out, against
// its golden item text (data/chain_german.txt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"
#include "tests/zadedarar/preproc/gppg_run.h"

namespace {

const char* const kText =
    "Prof. M\u00fcller zahlte am 12.05.2003 um 14:30 Uhr 5,50 \u20ac f\u00fcr 3,5 km bei 25 \u00b0C, d.h. nicht viel. "
    "\\pause{300} Rufen Sie 0221 123456 an! \\notif{5} Das korvex Team gr\u00fc\u00dft z.B. Lindenau.\n";

// The output lines without their padding, in UTF-8; the abbreviation
// tables are the build's.
std::vector<std::string> run_sycrun(std::string* log) {
  int status = -1;
  std::vector<std::string> lines =
      kvx::test::front_chain_lines(KVX_SYCRUN, "gppg", "de1", "de",
                                   "//iso8859-1\nkorvex : [k.\"^o.\"r.\"v.\"e.\"k.\"s.\"] (NN)\n",
                                   KVX_BINARY_DIR "/synth", gppg_test::cp1252(kText), log, &status);
  EXPECT_EQ(status, 0) << *log;
  for (std::string& line : lines) line = ucs_cp1252_to_utf8(line);
  return lines;
}

// The golden item text of a run, a line an item.
std::vector<std::string> golden(const std::string& name) {
  return kvx::test::trimmed_lines(kvx::test::read_file(std::string(KVX_TEST_DATA_DIR) + "/" + name));
}

TEST(GppgSycrun, GermanVoice) {
  std::string log;
  const std::vector<std::string> lines = run_sycrun(&log);
  EXPECT_EQ(lines, golden("chain_german.txt")) << log;
}

}  // namespace

// End to end: sycrun runs predoc, ini, abrev, except and gppg on a German
// text item (a pause command, a notification mark, abbreviations of the
// voice's German table, a user exception), plain lines in and out, against
// its golden item text (data/chain_german.txt).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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
  const kvx::test::TempDir dir;
  const std::string dictionary = dir.write("dic.txt", "//iso8859-1\nkorvex : [k.\"^o.\"r.\"v.\"e.\"k.\"s.\"] (NN)\n");
  const std::string voices = "de1 de " + dictionary + " F 100 100 100 100 100 100 lu - -\n";
  const std::string channels =
      "PROCES gppg\nIN\nmdl predoc ini abrev except\ni/o plain\nvox de1\nprm -c i\n"
      "SYN\nmdl gppg\nvox de1\nOUT\nmdl null\ni/o plain\nvox de1\n";
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  int status = -1;
  std::vector<std::string> lines =
      kvx::test::sycrun_lines(KVX_SYCRUN, voices, channels, gppg_test::cp1252(kText), log, &status);
  EXPECT_EQ(status, 0) << *log;
  for (std::string& line : lines) line = ucs_cp1252_to_utf8(line);
  return lines;
}

std::vector<std::string> golden(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/" + name);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(GppgSycrun, GermanVoice) {
  std::string log;
  const std::vector<std::string> lines = run_sycrun(&log);
  EXPECT_EQ(lines, golden("chain_german.txt")) << log;
}

}  // namespace

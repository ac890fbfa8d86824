// End to end: sycrun runs predoc, ini, abrev, except and fppf on a French
// text item (a pause command, a notification mark, abbreviations of the
// French table, a user exception, numbers, a clock time, money, a web
// address), plain lines in and out, against its golden item text: kind-33
// records, the pause as SYC_SIL, the held items in their places.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"
#include "tests/seilune/fppf/fppf_run.h"

namespace {

const char* const kText =
    "M. Durand arrive \u00e0 14h30, etc. \\pause{300} Il paie 12,50 \u20ac pour 3 kg de pommes. \\notif{5} "
    "Le 1er mai, korvex lit www.korvex.fr/aide et Louis XIV r\u00e9pond : \u00ab Aujourd'hui ? \u00bb\n";

// The output lines without their padding, in UTF-8; the abbreviation
// tables are the build's.
std::vector<std::string> run_sycrun(std::string* log) {
  const kvx::test::TempDir dir;
  const std::string dictionary = dir.write("dic.txt", "//iso8859-1\nkorvex : [k\"o\"r\"v\"e\"k\"s\"] (NOM)\n");
  const std::string voices = "fr1 fr " + dictionary + " F 100 100 100 100 100 100 lu - -\n";
  const std::string channels =
      "PROCES fppf\nIN\nmdl predoc ini abrev except\ni/o plain\nvox fr1\nprm -c i\n"
      "SYN\nmdl fppf\nvox fr1\nOUT\nmdl null\ni/o plain\nvox fr1\n";
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  int status = -1;
  std::vector<std::string> lines =
      kvx::test::sycrun_lines(KVX_SYCRUN, voices, channels, fppf_test::cp1252(kText), log, &status);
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

TEST(FppfSycrun, FrenchTextThroughTheFrontEndAndFppf) {
  std::string log;
  const std::vector<std::string> lines = run_sycrun(&log);
  std::string got;
  for (const std::string& line : lines) got += line + "\n";
  EXPECT_EQ(lines, golden("chain_french.txt")) << log << "\nGOT:\n" << got;
}

}  // namespace

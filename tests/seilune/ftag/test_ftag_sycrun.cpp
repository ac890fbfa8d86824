// End to end: sycrun runs predoc, ini, abrev, except, fppf and ftag (then
// file2sp) on a French paragraph (elisions, a hyphenated compound, an
// inverted pronoun, a proper name, a long sentence with a break key, a
// pause command and a notification mark), plain lines in and out, against
// golden item texts: the tagger's 123, 84 and 33 records in their order,
// then the analysis's coding items, phone items and phrase marks, and in
// both the control items in their places.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"

namespace {

const char* const kText =
    "L'avant-hier, Jean est venu \u00e0 Dallas. S'il pleut, puis-je entrer ? \\pause{200} "
    "Aujourd'hui les enfants de la ville jouent dans le parc pr\u00e8s de la rivi\u00e8re avec leurs amis "
    "et leurs parents, mais ils rentrent t\u00f4t parce que la nuit tombe vite en hiver. \\notif{3} "
    "Quelqu'un a dit : \u00ab c'est peut-\u00eatre vrai \u00bb.\n";

std::vector<std::string> run_sycrun(const std::string& modules, std::string* log) {
  const kvx::test::TempDir dir;
  const std::string dictionary = dir.write("dic.txt", "//iso8859-1\nkorvex : [k\"o\"r\"v\"e\"k\"s\"] (NOM)\n");
  const std::string voices = "fr1 fr " + dictionary + " F 100 100 100 100 100 100 lu - -\n";
  const std::string channels =
      "PROCES ftag\nIN\nmdl predoc ini abrev except\ni/o plain\nvox fr1\nprm -c i\n"
      "SYN\nmdl " + modules + "\nvox fr1\nOUT\nmdl null\ni/o plain\nvox fr1\n";
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  int status = -1;
  std::vector<std::string> lines =
      kvx::test::sycrun_lines(KVX_SYCRUN, voices, channels, kvx::test::Cp1252(kText), log, &status);
  unsetenv("KORVEX_DATA_ROOT");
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

// The chain's output (the modules after the front end) against a golden
// file of data/.
void expect_golden(const std::string& modules, const std::string& name) {
  std::string log;
  const std::vector<std::string> lines = run_sycrun(modules, &log);
  std::string got;
  for (const std::string& line : lines) got += line + "\n";
  EXPECT_EQ(lines, golden(name)) << log << "\nGOT:\n" << got;
}

TEST(FtagSycrun, FrenchTextThroughTheFrontEndAndTheTagger) { expect_golden("fppf ftag", "chain_ftag.txt"); }

TEST(FtagSycrun, FrenchTextThroughTheTaggerAndTheAnalysis) {
  expect_golden("fppf ftag file2sp", "chain_french.txt");
}

}  // namespace

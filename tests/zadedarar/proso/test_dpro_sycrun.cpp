// End to end: sycrun runs predoc, ini, abrev, except, gppg, dmor, dpar and
// dpro on a German paragraph of the project's own (statements, a yes/no
// question and a question with a question word, numbers, a date, a time,
// compounds and an abbreviation), with the morphology the build writes,
// against its golden item text (data/chain_german_pho.txt: the phonemes
// with their durations and pitch, the pauses and the marks in between).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"

namespace {

const char* const kText =
    "Am 3. Mai 2024 f\xe4hrt der Zug um 14:30 Uhr vom Hauptbahnhof ab. Kommst du heute mit? "
    "Wie viele Kinder spielen z.B. im Garten? Die Stadtbibliothek hat 1250 B\xfc" "cher.\n";

TEST(DproSycrun, GermanParagraph) {
  std::string log;
  int status = -1;
  const std::vector<std::string> lines =
      kvx::test::front_chain_lines(KVX_SYCRUN, "gppg dmor dpar dpro", "de1", "de", "//iso8859-1\n",
                                   KVX_BINARY_DIR "/synth", kText, &log, &status,
                                   {"-r", KVX_BINARY_DIR "/synth/german/morph/rsrc.dsc"});
  EXPECT_EQ(status, 0) << log;
  const std::vector<std::string> golden =
      kvx::test::trimmed_lines(kvx::test::read_file(KVX_TEST_DATA_DIR "/chain_german_pho.txt"));
  EXPECT_EQ(lines, golden) << log;
  if (lines != golden) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    kvx::test::write_file(::testing::TempDir() + "/dpro_chain.txt", text);
  }
  EXPECT_EQ(log.find("ERREUR FATALE"), std::string::npos) << log;
  EXPECT_EQ(log.find("internal error"), std::string::npos) << log;
}

}  // namespace

// End to end: sycrun runs predoc, ini, abrev, except, gppg and dmor on a
// German paragraph of the project's own, with the morphology the build
// writes, against its golden item text (data/chain_german.txt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"

namespace {

const char* const kText =
    "Am Bahnhof von Lindenau steht seit 1684 ein altes Rathaus. Wer die Haust\u00fcr \u00f6ffnet, versteht sofort, "
    "warum die Stadt so stolz darauf ist: Um 14:30 Uhr kommen 23 Kinder mit ihren Eltern, und der Hund wartet "
    "vor dem Fenster. Kostet der Eintritt wirklich 3,50 \u20ac?\n";

std::vector<std::string> run_chain(std::string* log) {
  int status = -1;
  std::vector<std::string> lines = kvx::test::front_chain_lines(
      KVX_SYCRUN, "gppg dmor", "de1", "de", "//iso8859-1\n", KVX_BINARY_DIR "/synth", kvx::test::Cp1252(kText), log,
      &status, {"-r", KVX_BINARY_DIR "/synth/german/morph/rsrc.dsc"});
  EXPECT_EQ(status, 0) << *log;
  for (std::string& line : lines) line = ucs_cp1252_to_utf8(line);
  return lines;
}

TEST(DmorSycrun, GermanParagraph) {
  std::string log;
  const std::vector<std::string> lines = run_chain(&log);
  const std::vector<std::string> golden =
      kvx::test::trimmed_lines(kvx::test::read_file(KVX_TEST_DATA_DIR "/chain_german.txt"));
  EXPECT_EQ(lines, golden) << log;
  if (lines != golden) kvx::test::write_file(::testing::TempDir() + "/dmor_chain.txt", [&] {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }());
  EXPECT_EQ(log.find("ERREUR FATALE"), std::string::npos) << log;
}

}  // namespace

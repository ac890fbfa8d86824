// End to end: sycrun runs predoc, ini, abrev, except and etkz on an
// English text item (a date switch, a pause command, a notification mark,
// abbreviations of the voice's English table, a user exception), plain
// lines in and out, on a British and an American voice; each run against
// its golden item text. The two differ only where the readings follow the
// country (the date's order, the clock time).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"
#include "tests/thamwick3/preproc/etkz_run.h"

namespace {

const char* const kText =
    "Prof. Smith paid $5.50 approx. at 14:30. \\pause{300} Call 555-1234 now. \\notif{5} "
    "\\D+{dmy} On 04/05/1998 the korvex team left, etc.\n";

// The output lines without their padding, in UTF-8; the abbreviation
// tables are the build's.
std::vector<std::string> run_sycrun(const std::string& voice, const std::string& language, std::string* log) {
  int status = -1;
  std::vector<std::string> lines =
      kvx::test::front_chain_lines(KVX_SYCRUN, "etkz", voice, language, "//iso8859-1\nkorvex : <core vex>\n",
                                   KVX_BINARY_DIR "/synth", etkz_test::cp1252(kText), log, &status);
  EXPECT_EQ(status, 0) << *log;
  for (std::string& line : lines) line = ucs_cp1252_to_utf8(line);
  return lines;
}

// The golden item text of a run, a line an item.
std::vector<std::string> golden(const std::string& name) {
  return kvx::test::trimmed_lines(kvx::test::read_file(std::string(KVX_TEST_DATA_DIR) + "/" + name));
}

TEST(EtkzSycrun, BritishVoice) {
  std::string log;
  const std::vector<std::string> lines = run_sycrun("en1", "en", &log);
  EXPECT_EQ(lines, golden("chain_british.txt")) << log;
}

TEST(EtkzSycrun, AmericanVoice) {
  std::string log;
  const std::vector<std::string> lines = run_sycrun("us1", "en.USA", &log);
  EXPECT_EQ(lines, golden("chain_american.txt")) << log;
}

}  // namespace

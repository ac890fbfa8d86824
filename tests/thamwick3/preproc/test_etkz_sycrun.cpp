// End to end: sycrun runs predoc, ini, abrev, except and etkz on an
// English text item (a date switch, a pause command, a notification mark,
// abbreviations of the voice's English table, a user exception), plain
// lines in and out, on a British and an American voice; each run against
// its golden item text. The two differ only where the readings follow the
// country (the date's order, the clock time).
//
// And the tables of written forms (data/written_spoken*.txt): each row's
// written side and the same sentence spelled out read through the front
// end and etkz as the same words and sentence ends.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/same_reading.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"
#include "tests/thamwick3/preproc/etkz_run.h"

namespace {

const char* const kText =
    "Prof. Smith paid $5.50 approx. at 14:30. \\pause{300} Call 555-1234 now. \\notif{5} "
    "\\D+{dmy} On 04/05/1998 the korvex team left, etc.\n";

// The output lines without their padding, in UTF-8; the abbreviation
// tables are the build's.
std::vector<std::string> run_sycrun(const std::string& voice, const std::string& language, const std::string& text,
                                    std::string* log) {
  int status = -1;
  std::vector<std::string> lines =
      kvx::test::front_chain_lines(KVX_SYCRUN, "etkz", voice, language, "//iso8859-1\nkorvex : <core vex>\n",
                                   KVX_BINARY_DIR "/synth", etkz_test::cp1252(text), log, &status);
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
  const std::vector<std::string> lines = run_sycrun("en1", "en", kText, &log);
  EXPECT_EQ(lines, golden("chain_british.txt")) << log;
}

TEST(EtkzSycrun, AmericanVoice) {
  std::string log;
  const std::vector<std::string> lines = run_sycrun("us1", "en.USA", kText, &log);
  EXPECT_EQ(lines, golden("chain_american.txt")) << log;
}

// The words a run says, lower case, a compound's parts apart ("P-M" and
// "p m" alike), and "|" at each sentence end: brackets and the other
// punctuation are left out.
std::string said_words(const std::vector<std::string>& lines) {
  std::string said;
  for (const std::string& line : lines) {
    if (line.rfind("SYC_LNGST", 0) != 0) continue;
    if (line.find("eos=yes") != std::string::npos) {
      said += "| ";
      continue;
    }
    const size_t at = line.find("{word=");
    if (at == std::string::npos) continue;
    const size_t start = at + 6;
    for (size_t i = start; i < line.size() && line[i] != ':' && line[i] != '}'; ++i) {
      const char c = line[i];
      said += c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    said += ' ';
  }
  // One blank between words.
  std::string compact;
  for (const char c : said) {
    if (c == ' ' && (compact.empty() || compact.back() == ' ')) continue;
    compact += c;
  }
  return compact;
}

// The rows of a table that a voice reads differently from their spelling.
std::string different_readings(const std::string& table, const std::string& voice, const std::string& language) {
  const auto read = [&](const std::string& text) {
    std::string log;
    return said_words(run_sycrun(voice, language, text + "\n", &log));
  };
  return kvx::test::DifferentReadings(std::string(KVX_TEST_DATA_DIR) + "/" + table, read);
}

TEST(EtkzSycrun, WrittenFormsAsSpelledOutOnBothVoices) {
  EXPECT_EQ(different_readings("written_spoken.txt", "en1", "en"), "");
  EXPECT_EQ(different_readings("written_spoken.txt", "us1", "en.USA"), "");
}

TEST(EtkzSycrun, WrittenFormsAsSpelledOutOnTheAmericanVoice) {
  EXPECT_EQ(different_readings("written_spoken_american.txt", "us1", "en.USA"), "");
}

TEST(EtkzSycrun, WrittenFormsAsSpelledOutOnTheBritishVoice) {
  EXPECT_EQ(different_readings("written_spoken_british.txt", "en1", "en"), "");
}

}  // namespace

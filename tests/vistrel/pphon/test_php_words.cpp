// The Polish transcription of single words (data/words.txt): letter rules,
// dictionaries, syllables and stress, the rules across a word boundary and
// the notation, with the project's dictionaries.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/temp_dir.h"
#include "vistrel/pphon/php_dict.h"
#include "vistrel/pphon/php_syllables.h"
#include "vistrel/pphon/pphp.h"

namespace {

std::string latin2(const std::string& utf8) {
  std::string text;
  EXPECT_TRUE(ucs_utf8_to_latin2(utf8, &text)) << utf8;
  return text;
}

// A transcriber's state with the project's dictionaries.
std::unique_ptr<PhpPolicy> transcriber() {
  auto policy = std::make_unique<PhpPolicy>();
  // No engine opens the module here, so the class tables and both dictionaries are filled by hand
  // before the first transcribe call.
  pol_letter_classes(policy->classes.letter, policy->classes.phoneme, policy->classes.voicing);
  const std::string dict = kvx::test::read_file(PHP_DATA_DIR "/php_dict.dat");
  const std::string dips = kvx::test::read_file(PHP_DATA_DIR "/php_dips.dat");
  policy->exceptions.count = pphp_split_lines(nullptr, dict.c_str(), &policy->exceptions.text[0][0],
                                              policy->exceptions.lengths, PHP_DICT_ROWS, PHP_DICT_WIDTH, "php_dict");
  policy->chinks.count = pphp_split_lines(nullptr, dips.c_str(), &policy->chinks.text[0][0], policy->chinks.lengths,
                                          PHP_DIPS_ROWS, PHP_DIPS_WIDTH, "php_dips");
  return policy;
}

// Splits at each " | " and keeps empty fields, so n separators give n + 1 fields: "kot | - | -"
// gives "kot", "-" and "-".
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  for (size_t at = 0;;) {
    const size_t bar = line.find(" | ", at);
    out.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) return out;
    at = bar + 3;
  }
}

TEST(PhpWords, EveryRowOfTheTable) {
  const auto policy = transcriber();
  // These floors stop the test at once when a dictionary comes out empty or nearly so, instead of
  // letting the table's rows fail one by one.
  ASSERT_GT(policy->exceptions.count, 5);
  ASSERT_GT(policy->chinks.count, 50);
  std::ifstream in(KVX_TEST_DATA_DIR "/words.txt");
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = fields(line);
    ASSERT_EQ(f.size(), 4u) << line;
    ++rows;
    char chunk = 0;
    std::string notation;
    const std::string next = latin2(f[1]);
    // A "-" in the second field stands for no following word and passes null as the look-ahead.
    policy->transcribe(nullptr, latin2(f[0]).c_str(), f[1] == "-" ? nullptr : next.c_str(), &chunk, &notation);
    EXPECT_EQ(chunk == 0 ? std::string("-") : std::string(1, chunk), f[2]) << f[0];
    // On a mismatch the message prints the result in the table's own four-field form, with the
    // notation still in ISO-8859-2 there.
    EXPECT_EQ(ucs_latin2_to_utf8(notation), f[3]) << f[0] << "\nGOT " << f[0] << " | " << f[1] << " | "
                                                   << (chunk == 0 ? '-' : chunk) << " | " << notation;
  }
  // A table that cannot be opened yields no lines, so the loop checks nothing; this count is what
  // fails the test then.
  EXPECT_GE(rows, 20);
}

}  // namespace

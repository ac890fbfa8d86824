// The Russian readers on their own (data/readers.txt): digits copied with
// the sign words and fractions around them, scientific numbers, the
// transliteration of Latin words, the copy of Cyrillic words and the two
// word tests; and their bound under long input.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_readers.h"
#include "tests/bench/table_rows.h"
#include "tests/volgrin/preproc/rppr_run.h"
#include "volgrin/preproc/rppr_readers.h"

namespace {

using rppr_test::cp1251;
using Reader = std::function<int(char*, size_t, const char*)>;

// The readers of data/readers.txt by name; the tests write nothing.
const std::map<std::string, Reader>& readers() {
  static const std::map<std::string, Reader> kReaders = {
      {"cardinal", rppr_read_cardinal},
      {"ordinal", rppr_read_ordinal},
      {"decimal", [](char* o, size_t c, const char* t) { return rppr_read_decimal(o, c, t, '.'); }},
      {"decimal_c", [](char* o, size_t c, const char* t) { return rppr_read_decimal(o, c, t, ','); }},
      {"sci", rppr_read_scientific},
      {"latin", rppr_latin_to_cyr},
      {"copy", rppr_copy_word},
      {"word", rppr_read_word},
      {"foreign", [](char*, size_t, const char* t) { return rppr_is_foreign(t); }},
      {"short", [](char*, size_t, const char* t) { return rppr_is_short_word(t); }},
  };
  return kReaders;
}

// Runs of blanks made one, and no blank at either end.
std::string words_of(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST(RpprReaders, EveryRowOfTheTable) {
  const std::vector<std::vector<std::string>> rows = kvx::test::TableRows(KVX_TEST_DATA_DIR "/readers.txt");
  ASSERT_GE(rows.size(), 50u);
  for (const std::vector<std::string>& row : rows) {
    SCOPED_TRACE(row[0] + " | " + (row.size() > 1 ? row[1] : ""));
    ASSERT_EQ(row.size(), 4u);
    const auto reader = readers().find(row[0]);
    ASSERT_NE(reader, readers().end()) << row[0];
    char out[1024] = "";
    const int result = reader->second(out, sizeof out, cp1251(row[1]).c_str());
    const std::string reading = rppr_test::utf8(out);
    EXPECT_EQ(words_of(reading), row[2]) << "\nGOT " << row[0] << " | " << row[1] << " | " << reading;
    EXPECT_EQ(result, std::stoi(row[3]));
    if (!reading.empty()) {
      EXPECT_EQ(reading.back(), ' ') << "a reading ends in one blank";
    }
  }
}

// Readers given long input stop before the reading bound; a word run is cut
// to 99 characters.
TEST(RpprReaders, LongInputStaysBelowTheBound) {
  const std::string digits(1500, '7');
  for (const auto& [name, input] : std::vector<std::pair<std::string, std::string>>{
           {"cardinal", digits},
           {"decimal", "1," + digits},
           {"decimal", digits + "," + digits},
           {"sci", "1," + digits + "e5"},
           {"latin", std::string(1500, 'x')},
           {"copy", std::string(1500, '\xDF')},
           {"word", std::string(3000, 'A')}}) {
    char out[1024];
    std::memset(out, 0, sizeof out);
    readers().at(name)(out, sizeof out, input.c_str());
    EXPECT_LT(std::strlen(out), UCS_READING_BOUND) << name;
  }
  char out[1024] = "";
  rppr_read_word(out, sizeof out, std::string(300, 'b').c_str());
  EXPECT_EQ(std::strlen(out), 100u) << "99 letters and the blank";
}

}  // namespace

// The German readers and the unit scanner on their own: the cases of
// data/readers.txt, each reading checked word for word and against the
// word count the reader returns.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_token.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/table_rows.h"
#include "tests/zadedarar/preproc/gppg_run.h"
#include "zadedarar/preproc/gppg.h"
#include "zadedarar/preproc/gppg_readers.h"

namespace {

using gppg_test::cp1252;

// A reader of the table: (output, capacity, input, form a, form b).
using Reader = std::function<int(char*, size_t, const char*, int, int)>;

// The static table is built on the first call and then shared, so the returned reference stays
// valid for the whole run. Readers that take no form are wrapped in lambdas that drop the two
// integers, and the separator is fixed there: '.' for "decimal", ',' for "money". The names are
// the keys used in the first column of the table file.
const std::map<std::string, Reader>& readers() {
  static const std::map<std::string, Reader> table = {
      {"cardinal", [](char* o, size_t c, const char* t, int, int) { return gppg_read_cardinal(o, c, t); }},
      {"ordinal", gppg_read_ordinal},
      {"decimal", [](char* o, size_t c, const char* t, int, int) { return gppg_read_decimal(o, c, t, '.'); }},
      {"sci", [](char* o, size_t c, const char* t, int, int) { return gppg_read_sci_number(o, c, t); }},
      {"pairs", [](char* o, size_t c, const char* t, int, int) { return gppg_read_digit_pairs(o, c, t); }},
      {"word", [](char* o, size_t c, const char* t, int, int) { return gppg_normalise_word(o, c, t); }},
      {"clock", [](char* o, size_t c, const char* t, int, int) { return gppg_read_clock_time(o, c, t); }},
      {"duration", [](char* o, size_t c, const char* t, int, int) { return gppg_read_duration(o, c, t); }},
      {"date", gppg_read_numeric_date},
      {"year", [](char* o, size_t c, const char* t, int, int) { return gppg_read_year(o, c, t); }},
      {"year4", [](char* o, size_t c, const char* t, int, int) { return gppg_read_year4(o, c, t); }},
      {"range", [](char* o, size_t c, const char* t, int, int) { return gppg_read_year_range(o, c, t); }},
      {"named", gppg_read_named_date},
      {"money", [](char* o, size_t c, const char* t, int, int) { return gppg_read_money(o, c, t, ','); }},
  };
  return table;
}

// The readers end each word with a blank, which the table does not carry. Only one blank is taken
// off, so a doubled one still shows as a difference.
std::string without_last_blank(std::string text) {
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(GppgReaders, EveryCaseOfTheTable) {
  const auto rows = kvx::test::TableRows(KVX_TEST_DATA_DIR "/readers.txt");
  ASSERT_GE(rows.size(), 100u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u) << row[0];
    SCOPED_TRACE(row[0] + " | " + row[1]);
    const std::string name = row[0].substr(0, row[0].find(':'));
    // "date:10" gives the name "date" and the form "10"; without a colon, find returns npos, the
    // whole field is the name and the form is "00". Two digits must follow a colon, as both are
    // read below.
    const std::string form = row[0].size() > name.size() ? row[0].substr(name.size() + 1) : "00";
    const std::string input = cp1252(row[1]);
    char out[1024] = "";
    if (name == "unit" || name == "unit1") {
      // Starts at -1 so that a scanner that leaves it unset fails the check for 0 in the rows
      // marked "-".
      int consumed = -1;
      const int words = gppg_run_unit_scanner(out, sizeof out, (input + " ").c_str(), name == "unit1", &consumed);
      if (row[2] == "-") {
        EXPECT_EQ(words, 0);
        EXPECT_EQ(consumed, 0);
        continue;
      }
      // The expected field is the reading, " :" and the number of characters consumed: "x :3"
      // splits into "x" and 3. Searching from the right keeps a colon inside the reading out of
      // the way.
      const size_t colon = row[2].rfind(" :");
      EXPECT_EQ(ucs_cp1252_to_utf8(without_last_blank(out)), row[2].substr(0, colon));
      EXPECT_EQ(consumed, std::stoi(row[2].substr(colon + 2)));
      EXPECT_EQ(words, ucs_count_words(out));
      continue;
    }
    const auto reader = readers().find(name);
    // A mistyped name must stop the test here, because the next step dereferences the iterator.
    ASSERT_NE(reader, readers().end());
    // Subtracting '0' turns the form digits into numbers, so "10" arrives as 1 and 0.
    const int words = reader->second(out, sizeof out, input.c_str(), form[0] - '0', form[1] - '0');
    EXPECT_EQ(ucs_cp1252_to_utf8(without_last_blank(out)), row[2]);
    EXPECT_EQ(words, ucs_count_words(out));
  }
}

// Each reader appends after what the output holds and keeps its words
// apart from it.
TEST(GppgReaders, AppendAfterTheOutput) {
  char out[1024] = "minus ";
  // The result counts only the words added: 2, although the output then holds three with "minus".
  EXPECT_EQ(gppg_read_cardinal(out, sizeof out, "2301"), 2);
  EXPECT_STREQ(out, "minus zwei_t^ausend drei_hundert_^eins ");
}

// The groups of a number and the currency names on their own.
TEST(GppgReaders, GroupsAndCurrencyNames) {
  struct GroupCase {
    const char* digits;
    int n;
    int scale;
    int result;
    const char* reading;
  };
  // The scale decides how the same digits are read: "1" is "ein" at 1, "eine" at 2 and "^eins" at
  // 0. A group of zeros is spoken at -1, but at 2 it adds nothing and returns 0.
  for (const GroupCase& c : {GroupCase{"000", 3, -1, 1, "n^ull "}, GroupCase{"000", 3, 2, 0, ""},
                             GroupCase{"1", 1, 1, 1, "ein "}, GroupCase{"1", 1, 2, 1, "eine "},
                             GroupCase{"1", 1, 0, 1, "^eins "}, GroupCase{"223", 3, 0, 1,
                                                                         "zwei_hundert_dr^ei_und_zwanzig "},
                             GroupCase{"901", 3, -1, 1, "neun_hundert_^eins "}}) {
    SCOPED_TRACE(std::string(c.digits) + " " + std::to_string(c.scale));
    char out[64] = "";
    EXPECT_EQ(gppg_read_group(out, sizeof out, c.digits, c.n, c.scale), c.result);
    EXPECT_STREQ(out, c.reading);
  }
  char out[64] = "";
  EXPECT_EQ(gppg_currency_name(out, sizeof out, 163, 1, 1), 1);
  EXPECT_STREQ(out, "pennce ");
  // A code without a name returns 0 and must leave the output alone, so the earlier "pennce " is
  // still there.
  EXPECT_EQ(gppg_currency_name(out, sizeof out, 99, 0, 0), 0);
  EXPECT_STREQ(out, "pennce ");
}

// No reader writes past its output or reaches the reading bound, whatever
// it is given.
TEST(GppgReaders, LongInputsStayBelowTheBound) {
  const std::string digits(300, '7');
  const std::vector<std::string> inputs = {digits, digits + "," + digits + " US$ millions", "-" + digits + "E-" + digits,
                                           digits + ":" + digits + ":" + digits, std::string(2048, '\xC6')};
  for (const std::string& input : inputs) {
    for (const auto& [name, reader] : readers()) {
      char out[1024];
      // Filling with 'x' leaves no stray zero bytes behind the empty string. A reader that forgot
      // its terminator would make strlen run on through the filler and miss the bound.
      std::memset(out, 'x', sizeof out);
      out[0] = '\0';
      // The forms 1 and 0 matter only to the entries stored without a lambda; the others ignore
      // them.
      const int words = reader(out, sizeof out, input.c_str(), 1, 0);
      EXPECT_LT(std::strlen(out), 1020u) << name;
      EXPECT_EQ(words, ucs_count_words(out)) << name;
    }
  }
  // A small output is never overrun.
  char small[8];
  gppg_read_cardinal(small, sizeof small, digits.c_str());
  EXPECT_LT(std::strlen(small), sizeof small);
}

}  // namespace

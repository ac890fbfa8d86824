// The English readers called on their own: the worked examples and edge
// cases of data/readers.txt, and the bound every reader keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_date.h"
#include "global/lib_ucs/ucs_readers.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "thamwick3/preproc/etkz.h"
#include "thamwick3/preproc/etkz_readers.h"
#include "tests/thamwick3/preproc/etkz_run.h"

namespace {

using etkz_test::cp1252;

struct ReaderCase {
  std::string reader;
  std::string input;
  std::string expected;
};

std::vector<ReaderCase> read_cases(const std::string& path) {
  std::vector<ReaderCase> cases;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t a = line.find(" | ");
    const size_t b = line.find(" | ", a + 3);
    if (a == std::string::npos || b == std::string::npos) continue;
    cases.push_back({line.substr(0, a), line.substr(a + 3, b - a - 3), line.substr(b + 3)});
  }
  return cases;
}

// The part of text before and after its last colon ("1984:4").
std::string before_colon(const std::string& text) { return text.substr(0, text.rfind(':')); }
std::string after_colon(const std::string& text) {
  const size_t colon = text.rfind(':');
  return colon == std::string::npos ? "" : text.substr(colon + 1);
}

// A date record from "day month year" ("-" for an absent field).
DateFields date_of(const std::string& text) {
  DateFields date{};
  std::istringstream in(text);
  std::string field;
  for (const char letter : {'d', 'm', 'y'}) {
    in >> field;
    if (field != "-") ucs_date_set_field(date, letter, field.c_str(), field.size());
  }
  return date;
}

using Reader = std::function<void(char*, size_t, const std::string&)>;

const std::map<std::string, Reader>& readers() {
  static const std::map<std::string, Reader> kReaders = {
      {"number",
       [](char* o, size_t c, const std::string& in) {
         const std::string digits = before_colon(in);
         etkz_number_words(o, c, digits.c_str(), digits.size(), std::atoi(after_colon(in).c_str()));
       }},
      {"digits",
       [](char* o, size_t c, const std::string& in) {
         const std::string digits = in.substr(0, in.find(':'));
         const std::string options = in.substr(in.find(':') + 1);
         etkz_digit_words(o, c, digits.c_str(), digits.size(), std::atoi(options.c_str()),
                          options.find(":o") != std::string::npos);
       }},
      {"cardinal", [](char* o, size_t c, const std::string& in) { etkz_read_cardinal(o, c, in.c_str()); }},
      {"ordinal", [](char* o, size_t c, const std::string& in) { etkz_read_ordinal(o, c, in.c_str()); }},
      {"decimal", [](char* o, size_t c, const std::string& in) { etkz_read_decimal(o, c, in.c_str(), ','); }},
      {"decimal_number",
       [](char* o, size_t c, const std::string& in) { etkz_read_decimal_number(o, c, in.c_str()); }},
      {"plural", [](char* o, size_t c, const std::string& in) { etkz_read_plural_number(o, c, in.c_str()); }},
      {"fraction", [](char* o, size_t c, const std::string& in) { etkz_read_fraction(o, c, in.c_str()); }},
      {"money", [](char* o, size_t c, const std::string& in) { etkz_read_money(o, c, in.c_str()); }},
      {"road",
       [](char* o, size_t c, const std::string& in) {
         etkz_read_road(o, c, before_colon(in).c_str(), after_colon(in)[0]);
       }},
      {"hour_gb", [](char* o, size_t c, const std::string& in) { etkz_read_hour(o, c, in.c_str(), 826); }},
      {"hour_us",
       [](char* o, size_t c, const std::string& in) { etkz_read_hour(o, c, in.c_str(), ETKZ_COUNTRY_USA); }},
      {"duration", [](char* o, size_t c, const std::string& in) { etkz_read_duration(o, c, in.c_str()); }},
      {"phone", [](char* o, size_t c, const std::string& in) { etkz_read_phone(o, c, in.c_str()); }},
      {"date_gb", [](char* o, size_t c, const std::string& in) { etkz_read_date(o, c, date_of(in), 826); }},
      {"date_us",
       [](char* o, size_t c, const std::string& in) { etkz_read_date(o, c, date_of(in), ETKZ_COUNTRY_USA); }},
      {"interval", [](char* o, size_t c, const std::string& in) { etkz_read_date_interval(o, c, in.c_str()); }},
      {"word_date", [](char* o, size_t c, const std::string& in) { etkz_read_word_date(o, c, in.c_str()); }},
      {"year", [](char* o, size_t c, const std::string& in) { etkz_read_year(o, c, in.c_str()); }},
      {"word", [](char* o, size_t c, const std::string& in) { etkz_append_word(o, c, in.c_str()); }},
  };
  return kReaders;
}

std::string trimmed(const char* text) {
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return ucs_cp1252_to_utf8(s);
}

TEST(EtkzReaders, EveryCaseOfTheTable) {
  const std::vector<ReaderCase> cases = read_cases(KVX_TEST_DATA_DIR "/readers.txt");
  ASSERT_GE(cases.size(), 100u);
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.reader + " | " + c.input);
    char out[1024] = "";
    const std::string input = cp1252(c.input);
    if (c.reader == "unit" || c.reader == "unit1") {
      int consumed = -1;
      const int words = etkz_read_unit(out, sizeof out, (input + " ").c_str(), c.reader == "unit1", &consumed);
      const std::string got = (words > 0 ? trimmed(out) + " " : "") + ":" + std::to_string(consumed);
      EXPECT_EQ(got, c.expected);
      continue;
    }
    const auto reader = readers().find(c.reader);
    ASSERT_NE(reader, readers().end());
    reader->second(out, sizeof out, input);
    EXPECT_EQ(trimmed(out), c.expected);
  }
}

// The number of tokens a reader returns counts brackets and joined words
// once.
TEST(EtkzReaders, ReturnTheTokensTheyAppend) {
  char out[1024] = "";
  EXPECT_EQ(etkz_number_words(out, sizeof out, "1984", 4, ETKZ_YEAR), 6);  // ( nineteen hundred and ) eighty-four
  out[0] = '\0';
  EXPECT_EQ(etkz_read_decimal(out, sizeof out, "0.5", ','), 4);  // ( o'point five )
  out[0] = '\0';
  EXPECT_EQ(etkz_read_fraction(out, sizeof out, "3/4"), 1);  // three-fourths
  out[0] = '\0';
  EXPECT_EQ(etkz_append_word(out, sizeof out, "word"), 1);
}

// Readers append to what the output holds.
TEST(EtkzReaders, AppendAfterTheOutput) {
  char out[1024] = "minus ";
  etkz_read_cardinal(out, sizeof out, "5");
  EXPECT_STREQ(out, "minus five ");
}

// No input makes a reader write past the reading bound, however long.
TEST(EtkzReaders, StayBelowTheBound) {
  const std::string digits(600, '7');
  const std::string inputs[] = {"$" + digits + "." + digits, digits + "/" + digits, "+" + digits + " " + digits,
                                digits + ":" + digits + ":" + digits, digits};
  for (const std::string& text : inputs) {
    char out[1100];
    std::memset(out, 'x', sizeof out);
    out[0] = '\0';
    etkz_read_money(out, 1024, text.c_str());
    EXPECT_LT(std::strlen(out), UCS_READING_BOUND);
    out[0] = '\0';
    etkz_read_fraction(out, 1024, text.c_str());
    EXPECT_LT(std::strlen(out), UCS_READING_BOUND);
    out[0] = '\0';
    etkz_read_phone(out, 1024, text.c_str());
    EXPECT_LT(std::strlen(out), UCS_READING_BOUND);
    out[0] = '\0';
    etkz_read_road(out, 1024, text.c_str(), 'i');
    EXPECT_LT(std::strlen(out), UCS_READING_BOUND);
    out[0] = '\0';
    etkz_read_hour(out, 1024, text.c_str(), 826);
    EXPECT_LT(std::strlen(out), UCS_READING_BOUND);
    out[0] = '\0';
    etkz_read_duration(out, 1024, text.c_str());
    EXPECT_LT(std::strlen(out), UCS_READING_BOUND);
    out[0] = '\0';
    etkz_read_decimal(out, 1024, text.c_str(), ',');
    EXPECT_LT(std::strlen(out), UCS_READING_BOUND);
    out[0] = '\0';
    etkz_read_ordinal(out, 1024, text.c_str());
    EXPECT_LT(std::strlen(out), UCS_READING_BOUND);
    EXPECT_EQ(out[1023], 'x');
  }
}

// The spelling test and the case classes of the word rules.
TEST(EtkzReaders, SpellingAndCase) {
  EXPECT_TRUE(etkz_needs_spelling("ATB"));
  EXPECT_TRUE(etkz_needs_spelling("ETI"));
  EXPECT_TRUE(etkz_needs_spelling("zzAAAzz"));
  EXPECT_FALSE(etkz_needs_spelling("street"));
  // A run of three equal vowels in mixed case, at the word's end; accented
  // vowels and runs of two are no such run.
  EXPECT_TRUE(etkz_needs_spelling("sHoOo"));
  EXPECT_FALSE(etkz_needs_spelling("\xC0\xC0\xC0"));
  EXPECT_FALSE(etkz_needs_spelling("aa"));
  EXPECT_FALSE(etkz_needs_spelling("aaeaa"));
  EXPECT_EQ(etkz_word_case("NASA"), 1);
  EXPECT_EQ(etkz_word_case("don't"), 2);
  EXPECT_EQ(etkz_word_case("Smith-Jones"), 0);
  EXPECT_EQ(etkz_word_case("Smith"), 3);
  EXPECT_EQ(etkz_word_case("iPhone"), 0);
}

}  // namespace

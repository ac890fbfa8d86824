// The Polish readers on their own (data/readers.txt): cardinals and
// ordinals by case and gender, fractions, compound prefixes, count classes, dates, years, times, money,
// decimals, scientific notation, telephone numbers, the spelling test.
// Their bound under hostile input is tested by the fuzz corpus
// (test_ppp_fuzz_corpus) and below.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_readers.h"
#include "tests/bench/table_rows.h"
#include "tests/vistrel/preproc/pppp_run.h"
#include "vistrel/preproc/pppp.h"
#include "vistrel/preproc/pppp_readers.h"

namespace {

using pppp_test::latin2;
using Reader = std::function<int(char*, size_t, const char*)>;

Reader ordinal(int grammatical_case, int gender) {
  return [=](char* o, size_t c, const char* t) { return pppp_read_ordinal(o, c, t, grammatical_case, gender); };
}
Reader cardinal(int grammatical_case, int gender) {
  return [=](char* o, size_t c, const char* t) { return pppp_read_cardinal_case(o, c, t, grammatical_case, gender); };
}
// "n/d": the fraction n over d.
int fraction(char* out, size_t cap, const char* text) {
  const std::string fraction_text(text);
  const size_t slash = fraction_text.find('/');
  return pppp_read_fraction(out, cap, fraction_text.substr(0, slash).c_str(), fraction_text.substr(slash + 1).c_str());
}
// The compound a number makes with "letni".
int compound(char* out, size_t cap, const char* text) {
  return pppp_append_word(out, cap, (pppp_compound_prefix(text) + "letni").c_str());
}
Reader after(int last_kind, const char* last_text,
             int (*reader)(char*, size_t, const char*, int, const char*)) {
  return [=](char* o, size_t c, const char* t) { return reader(o, c, t, last_kind, latin2(last_text).c_str()); };
}

// The readers of data/readers.txt by name.
const std::map<std::string, Reader>& readers() {
  static const std::map<std::string, Reader> kReaders = {
      {"cardinal", [](char* o, size_t c, const char* t) { return pppp_read_cardinal(o, c, t, PPPP_MASCULINE); }},
      {"cardinal_f", [](char* o, size_t c, const char* t) { return pppp_read_cardinal(o, c, t, PPPP_FEMININE); }},
      {"ordinal", ordinal(PPPP_NOMINATIVE, PPPP_MASCULINE)},
      {"ordinal_f", ordinal(PPPP_NOMINATIVE, PPPP_FEMININE)},
      {"ordinal_gen", ordinal(PPPP_GENITIVE, PPPP_MASCULINE)},
      {"ordinal_gen_f", ordinal(PPPP_GENITIVE, PPPP_FEMININE)},
      {"ordinal_loc", ordinal(PPPP_LOCATIVE, PPPP_MASCULINE)},
      {"ordinal_loc_f", ordinal(PPPP_LOCATIVE, PPPP_FEMININE)},
      {"ordinal_n", ordinal(PPPP_NOMINATIVE, PPPP_NEUTER)},
      {"ordinal_dat", ordinal(PPPP_DATIVE, PPPP_MASCULINE)},
      {"ordinal_ins_f", ordinal(PPPP_INSTRUMENTAL, PPPP_FEMININE)},
      {"cardinal_gen", cardinal(PPPP_GENITIVE, PPPP_MASCULINE)},
      {"cardinal_gen_f", cardinal(PPPP_GENITIVE, PPPP_FEMININE)},
      {"cardinal_dat", cardinal(PPPP_DATIVE, PPPP_MASCULINE)},
      {"cardinal_ins", cardinal(PPPP_INSTRUMENTAL, PPPP_MASCULINE)},
      {"cardinal_ins_f", cardinal(PPPP_INSTRUMENTAL, PPPP_FEMININE)},
      {"cardinal_loc", cardinal(PPPP_LOCATIVE, PPPP_MASCULINE)},
      {"fraction", fraction},
      {"compound", compound},
      {"date", [](char* o, size_t c, const char* t) { return pppp_read_date(o, c, t, PPPP_GENITIVE); }},
      {"date_nom", [](char* o, size_t c, const char* t) { return pppp_read_date(o, c, t, PPPP_NOMINATIVE); }},
      {"month_date", after(PPPP_KIND_WORD, "by\u0142", pppp_read_month_date)},
      {"month_date_start", after(PPPP_KIND_START, "", pppp_read_month_date)},
      {"month_date_weekday", after(PPPP_KIND_DATE, "\u015broda", pppp_read_month_date)},
      {"year", after(PPPP_KIND_WORD, "by\u0142", pppp_read_year)},
      {"year_w", after(PPPP_KIND_WORD, "w", pppp_read_year)},
      {"year_z", after(PPPP_KIND_WORD, "z", pppp_read_year)},
      {"year_od", after(PPPP_KIND_WORD, "od", pppp_read_year)},
      {"year_month", after(PPPP_KIND_DATE, "jedenastego listopada", pppp_read_year)},
      {"time", after(PPPP_KIND_WORD, "jest", pppp_read_time)},
      {"time_o", after(PPPP_KIND_WORD, "o", pppp_read_time)},
      {"hour", after(PPPP_KIND_START, "", pppp_read_hour)},
      {"hour_o", after(PPPP_KIND_WORD, "o", pppp_read_hour)},
      {"money", pppp_read_money},
      {"decimal", [](char* o, size_t c, const char* t) { return pppp_read_decimal(o, c, t, '.'); }},
      {"decimal_c", [](char* o, size_t c, const char* t) { return pppp_read_decimal(o, c, t, ','); }},
      {"sci", pppp_read_scientific},
      {"phone", pppp_read_phone},
      {"word", pppp_read_word},
  };
  return kReaders;
}

// The words of a reading, without its last blank, and the number of words
// the reader said it wrote.
void check_row(const std::vector<std::string>& row) {
  ASSERT_EQ(row.size(), 3u);
  const std::string& name = row[0];
  const std::string input = latin2(row[1]);
  if (name == "class") {
    EXPECT_EQ(pppp_plural_class(input.c_str()), std::stoi(row[2]));
    return;
  }
  if (name == "spell") {
    EXPECT_EQ(pppp_should_spell(input.c_str()) ? 1 : 0, std::stoi(row[2]));
    return;
  }
  const auto reader = readers().find(name);
  ASSERT_NE(reader, readers().end()) << name;
  char out[1024] = "";
  const int words = reader->second(out, sizeof out, input.c_str());
  std::string reading = pppp_test::utf8(out);
  ASSERT_FALSE(reading.empty());
  EXPECT_EQ(reading.back(), ' ') << "every word ends in one blank";
  reading.pop_back();
  EXPECT_EQ(reading, row[2]) << "\nGOT " << name << " | " << row[1] << " | " << reading;
  int expected_words = 1;
  for (char c : row[2]) expected_words += c == ' ' ? 1 : 0;
  EXPECT_EQ(words, expected_words) << "the count is the words written";
}

TEST(PpppReaders, EveryRowOfTheTable) {
  const std::vector<std::vector<std::string>> rows = kvx::test::TableRows(KVX_TEST_DATA_DIR "/readers.txt");
  ASSERT_GE(rows.size(), 100u);
  for (const std::vector<std::string>& row : rows) {
    SCOPED_TRACE(row[0] + " | " + (row.size() > 1 ? row[1] : ""));
    check_row(row);
  }
}

// Readers given long input stop before the reading bound and say how many
// words they wrote.
TEST(PpppReaders, LongInputStaysBelowTheBound) {
  const std::string digits(1500, '7');
  const std::string phone = [] {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "07 ";
    return text;
  }();
  const std::vector<std::pair<Reader, std::string>> cases = {
      {readers().at("cardinal"), digits},       {readers().at("ordinal_gen_f"), digits},
      {readers().at("decimal"), "1," + digits}, {readers().at("phone"), phone},
      {readers().at("sci"), digits + "e5"},     {readers().at("word"), std::string(3000, 'A')},
      {readers().at("money"), digits + " z\xB3"},
  };
  for (const auto& [reader, input] : cases) {
    char out[1024];
    std::memset(out, 0, sizeof out);
    reader(out, sizeof out, input.c_str());
    EXPECT_LT(std::strlen(out), UCS_READING_BOUND);
  }
}

}  // namespace

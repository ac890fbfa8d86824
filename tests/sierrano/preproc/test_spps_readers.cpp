// The Spanish readers on their own (data/readers.txt): the readings of
// numbers, times, dates, money and telephone numbers, the gender of nouns,
// folded words and units. Their bound under hostile input is tested with
// the fuzz corpus (test_pps_fuzz_corpus).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "sierrano/preproc/spps.h"
#include "sierrano/preproc/spps_readers.h"
#include "tests/bench/table_rows.h"

namespace {

using Reader = std::function<int(char*, size_t, const char*)>;

// The table is in UTF-8 and the readers take Windows-1252. A failed conversion is reported with
// its text, but the row is still read with whatever the conversion left.
std::string cp1252(const std::string& utf8) {
  std::string text;
  EXPECT_TRUE(ucs_utf8_to_cp1252(utf8, &text)) << utf8;
  return text;
}

// The readers of data/readers.txt by name.
const std::map<std::string, Reader>& readers() {
  // Built once, at the first call. The lambdas fix the arguments a table row cannot give, so the
  // three cardinal entries are one function with three genders; readers that already have the
  // common signature go in directly.
  static const std::map<std::string, Reader> kReaders = {
      {"cardinal", [](char* o, size_t c, const char* t) { return spps_read_cardinal(o, c, t, SPPS_NEUTRAL, 0); }},
      {"cardinal_f", [](char* o, size_t c, const char* t) { return spps_read_cardinal(o, c, t, SPPS_FEMININE, 0); }},
      {"cardinal_m", [](char* o, size_t c, const char* t) { return spps_read_cardinal(o, c, t, SPPS_MASCULINE, 0); }},
      {"ordinal", [](char* o, size_t c, const char* t) { return spps_read_ordinal(o, c, t, 0, 0); }},
      {"ordinal_f", [](char* o, size_t c, const char* t) { return spps_read_ordinal(o, c, t, 0, 1); }},
      {"ordinal_p", [](char* o, size_t c, const char* t) { return spps_read_ordinal(o, c, t, 1, 0); }},
      {"time", spps_read_time},
      {"duration", spps_read_duration},
      {"date", [](char* o, size_t c, const char* t) { return spps_read_date(o, c, t, "mdy"); }},
      {"years", spps_read_year_range},
      {"decimal_f", [](char* o, size_t c, const char* t) { return spps_read_decimal(o, c, t, SPPS_FEMININE, 0, '.'); }},
      {"sci", spps_read_sci},
      {"money", [](char* o, size_t c, const char* t) { return spps_read_money(o, c, t, ','); }},
      {"phone", spps_read_phone},
      {"fold", spps_fold_word},
  };
  return kReaders;
}

// A reading in UTF-8 without its last blank.
std::string utf8_words(const char* cp1252_text) {
  // Just one blank is removed, so a reading that ends in two still differs from its row.
  std::string words = ucs_cp1252_to_utf8(cp1252_text);
  if (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

// A row holds the reader's name, the input and the expected result; the unit rows add the number
// of characters taken. A failed ASSERT leaves only this function, so the remaining rows are still
// checked.
void check_row(const std::vector<std::string>& row) {
  ASSERT_GE(row.size(), 3u);
  const std::string& name = row[0];
  const std::string input = cp1252(row[1]);
  if (name == "gender") {
    EXPECT_EQ(spps_noun_gender(input.c_str()), std::stoi(row[2]));
    return;
  }
  char out[1024] = "";
  if (name == "unit" || name == "unit1") {
    ASSERT_EQ(row.size(), 4u);
    // Starts at -1 so that a call that never sets it cannot pass for the valid result 0.
    int consumed = -1;
    const int words = spps_uns_read(out, sizeof out, input.c_str(), name == "unit1", &consumed);
    EXPECT_EQ(consumed, std::stoi(row[3]));
    // Nothing taken means no unit was found: the word count must be 0 too, and the row's reading
    // is not compared.
    if (consumed == 0) {
      EXPECT_EQ(words, 0);
    } else {
      EXPECT_EQ(utf8_words(out), row[2]);
    }
    return;
  }
  const auto reader = readers().find(name);
  ASSERT_NE(reader, readers().end()) << name;
  reader->second(out, sizeof out, input.c_str());
  EXPECT_EQ(utf8_words(out), row[2]);
}

TEST(SppsReaders, EveryRowOfTheTable) {
  const std::vector<std::vector<std::string>> rows = kvx::test::TableRows(KVX_TEST_DATA_DIR "/readers.txt");
  // A missing or shortened table would otherwise pass with few rows or none checked.
  ASSERT_GE(rows.size(), 80u);
  for (const std::vector<std::string>& row : rows) {
    SCOPED_TRACE(row[0] + " | " + (row.size() > 1 ? row[1] : ""));
    check_row(row);
  }
}

TEST(SppsReaders, VowelRuns) {
  // Capitals matter and the letters need not all be vowels: ATB counts as a run, the same letters
  // in lower case do not.
  EXPECT_TRUE(spps_is_vowel_run("ATB"));
  EXPECT_TRUE(spps_is_vowel_run("AAAh"));
  EXPECT_FALSE(spps_is_vowel_run("atb"));
  EXPECT_FALSE(spps_is_vowel_run("leer"));
}

}  // namespace

// The Brazilian Portuguese readers on their own (data/readers.txt): the
// readings of numbers, times, dates, money and telephone numbers, the
// gender of nouns, spoken words and units. Their bound under hostile input
// is tested with the fuzz corpus (test_ppb_fuzz_corpus).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cariotta/preproc/bppb.h"
#include "cariotta/preproc/bppb_readers.h"
#include "tests/bench/table_rows.h"
#include "tests/cariotta/preproc/bppb_run.h"

namespace {

using Reader = std::function<int(char*, size_t, const char*)>;

// The readers of data/readers.txt by name.
const std::map<std::string, Reader>& readers() {
  // Built once, on the first call. The lambdas fix the trailing arguments that the common
  // three-argument signature has no room for, so one function serves several table names;
  // functions that already fit go in directly.
  static const std::map<std::string, Reader> kReaders = {
      {"cardinal", [](char* o, size_t c, const char* t) { return bppb_read_cardinal(o, c, t, 0, 0); }},
      {"cardinal_f", [](char* o, size_t c, const char* t) { return bppb_read_cardinal(o, c, t, 1, 0); }},
      {"cardinal_de", [](char* o, size_t c, const char* t) { return bppb_read_cardinal(o, c, t, 0, 1); }},
      {"ordinal", [](char* o, size_t c, const char* t) { return bppb_read_ordinal(o, c, t, 0); }},
      {"ordinal_f", [](char* o, size_t c, const char* t) { return bppb_read_ordinal(o, c, t, 1); }},
      {"hour", bppb_read_hour},
      {"duration", bppb_read_duration},
      {"date", bppb_read_numeric_date},
      {"date_word0", [](char* o, size_t c, const char* t) { return bppb_read_word_date(o, c, t, 0); }},
      {"date_word1", [](char* o, size_t c, const char* t) { return bppb_read_word_date(o, c, t, 1); }},
      {"date_word2", [](char* o, size_t c, const char* t) { return bppb_read_word_date(o, c, t, 2); }},
      {"years", bppb_read_year_range},
      {"decimal", [](char* o, size_t c, const char* t) { return bppb_read_decimal(o, c, t, 0, 0, '.'); }},
      {"decimal_f", [](char* o, size_t c, const char* t) { return bppb_read_decimal(o, c, t, 1, 1, '.'); }},
      {"sci", bppb_read_scientific},
      {"money", bppb_read_money},
      {"phone", bppb_read_phone},
      {"word", bppb_plain_word},
  };
  return kReaders;
}

// A reading in UTF-8 without its last blank.
std::string utf8_words(const char* cp1252_text) {
  std::string words = bppb_test::utf8(cp1252_text);
  // Only one blank is dropped, so a reading that ends in two still differs from the table.
  if (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

// Cells are the reader's name, the UTF-8 input and the expected result; unit rows add the expected
// used count. A failed ASSERT leaves only this function, so the caller's loop goes on to the next
// row.
void check_row(const std::vector<std::string>& row) {
  ASSERT_GE(row.size(), 3u);
  const std::string& name = row[0];
  const std::string input = bppb_test::cp1252(row[1]);
  if (name == "feminine") {
    EXPECT_EQ(bppb_noun_is_feminine(input.c_str()), std::stoi(row[2]));
    return;
  }
  if (name == "ending") {
    EXPECT_EQ(bppb_feminine_by_ending(input.c_str()), std::stoi(row[2]));
    return;
  }
  if (name == "nonword") {
    // Reduced to 0 or 1, so only the truth of the result counts.
    EXPECT_EQ(bppb_is_nonword(input.c_str()) ? 1 : 0, std::stoi(row[2]));
    return;
  }
  // Starts empty, so a reader that writes nothing is compared as an empty reading.
  char out[1024] = "";
  if (name == "unit" || name == "unit1") {
    ASSERT_EQ(row.size(), 4u);
    // Starts at -1 so that a scan that never sets it is not taken for one that used 0.
    int used = -1;
    const int words = bppb_scan_unit(out, sizeof out, input.c_str(), name == "unit1", &used);
    EXPECT_EQ(used, std::stoi(row[3]));
    // When nothing is used only the count is checked; the row's text cell is ignored.
    if (used == 0) {
      EXPECT_EQ(words, 0);
    } else {
      EXPECT_EQ(utf8_words(out), row[2]);
    }
    return;
  }
  const auto reader = readers().find(name);
  // Must stop here on an unknown name, because the next step dereferences the iterator.
  ASSERT_NE(reader, readers().end()) << name;
  const int words = reader->second(out, sizeof out, input.c_str());
  EXPECT_EQ(utf8_words(out), row[2]);
  // The count is the words written.
  EXPECT_EQ(words, row[2].empty() ? 0 : static_cast<int>(std::count(row[2].begin(), row[2].end(), ' ')) + 1);
}

TEST(BppbReaders, EveryRowOfTheTable) {
  const std::vector<std::vector<std::string>> rows = kvx::test::TableRows(KVX_TEST_DATA_DIR "/readers.txt");
  // Without a minimum, an empty table would pass with no row checked.
  ASSERT_GE(rows.size(), 60u);
  for (const std::vector<std::string>& row : rows) {
    // The trace is built before check_row tests the row's size, hence the guard on the second
    // cell.
    SCOPED_TRACE(row[0] + " | " + (row.size() > 1 ? row[1] : ""));
    check_row(row);
  }
}

// Digits come back in groups of three, zero-padded on the left: "1.234" loses its point and
// becomes "001234", "0012" shrinks to "012", and zero gives no group. Of twenty digits the first
// sixteen remain, padded to eighteen.
TEST(BppbReaders, DigitGroups) {
  EXPECT_EQ(bppb_group_digits("0"), "");
  EXPECT_EQ(bppb_group_digits("1.234"), "001234");
  EXPECT_EQ(bppb_group_digits("0012"), "012");
  EXPECT_EQ(bppb_group_digits("12345678901234567890"), "001234567890123456");
  EXPECT_EQ(bppb_read_hundreds("100", 0), "cem");
  EXPECT_EQ(bppb_read_hundreds("201", 1), "duzentas e uma");
  EXPECT_EQ(bppb_read_hundreds("010", 0), "dez");
}

}  // namespace

// The small helpers of the voice unit: marks, item emitters, letter
// classes, roman numerals, string tables and in-place edits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "global/appl/vox.h"
#include "global/syc/sycdata.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::TestEngine;

// The write hook is a plain function with no link to the fixture, so it finds the current test's
// vector through this pointer. It is set in SetUp and null between tests, when no item may be
// written.
std::vector<SycItem>* g_written = nullptr;

// Reports the whole length as written, which is the count the text emitters are expected to hand
// back.
int capture_item(SycTask*, void*, SycItem item) {
  g_written->push_back(item);
  return item.length;
}

// A task whose output line records every item written.
class ItemOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    g_written = &written_;
    module_.line_write_item = capture_item;
    task_.engine = engine_.get();
    task_.module = &module_;
    task_.module_text = "test";
    task_.out_method = SYC_ITF_EXT;
    task_.out_state = 0;
  }
  void TearDown() override { g_written = nullptr; }

  // Needs at least one recorded item, since back() on an empty vector is undefined.
  int32_t last_value() const { return SycItemValue(written_.back()); }

  TestEngine engine_;
  SycModuleDesc module_{};
  SycTask task_{};
  std::vector<SycItem> written_;
};

// Packs a mark's unit into the upper 16 bits and its counter into the lower 16: sgm(48, 32765) is
// 3145728 + 32765 = 3178493.
int32_t sgm(int unit, int counter) { return (unit << 16) | counter; }

TEST_F(ItemOutput, PhraseAndWordMarksCountAndWrapAt32766) {
  // These marks write the counter first and step it afterwards. 32766 is therefore still written,
  // and the counter then restarts at 0, the value the word mark writes next.
  int counter = 32765;
  put_phr_mark(&task_, &counter);
  EXPECT_EQ(written_.back().kind, SYC_SGM);
  EXPECT_EQ(last_value(), sgm(48, 32765));
  EXPECT_EQ(counter, 32766);
  put_phr_mark(&task_, &counter);
  EXPECT_EQ(last_value(), sgm(48, 32766));
  EXPECT_EQ(counter, 0);
  vox_put_word_mark(&task_, &counter);
  EXPECT_EQ(last_value(), sgm(20, 0));
  EXPECT_EQ(counter, 1);
}

TEST_F(ItemOutput, Mark44StepsByTwo) {
  // The old value is written, the raw sum is returned and the counter keeps the wrapped value:
  // 32764 + 2 returns 32766 and stores 0, while 32765 + 2 returns 32767 and stores 1.
  int counter = 32764;
  EXPECT_EQ(vox_put_mark44(&task_, &counter), 32766);
  EXPECT_EQ(last_value(), sgm(44, 32764));
  EXPECT_EQ(counter, 0);
  counter = 32765;
  EXPECT_EQ(vox_put_mark44(&task_, &counter), 32767);
  EXPECT_EQ(counter, 1);
}

TEST_F(ItemOutput, SpeedMarkCountsFirst) {
  // Unlike the phrase and word marks, this one steps before it writes, so a counter at its end
  // value gives 1 in both the item and the counter.
  int counter = 32767;
  vox_put_spd_mark(&task_, &counter);
  EXPECT_EQ(last_value(), sgm(24, 1));
  EXPECT_EQ(counter, 1);
  vox_put_spd_mark(&task_, &counter);
  EXPECT_EQ(last_value(), sgm(24, 2));
  // Takes the number by value and writes it as given, with no counter to step.
  vox_put_spf_mark(&task_, 7);
  EXPECT_EQ(last_value(), sgm(25, 7));
}

TEST_F(ItemOutput, TextItemsCarryTheirPayload) {
  char text[] = "bonjour";
  const struct {
    int kind;
    int (*put)(char*, int, SycTask*);
  } emitters[] = {{SYC_ALL_TRAN, vox_put_tran}, {SYC_SIL, vox_put_sil}};
  for (const auto& e : emitters) {
    EXPECT_EQ(e.put(text, 7, &task_), 7);
    EXPECT_EQ(written_.back().kind, e.kind);
    EXPECT_EQ(written_.back().length, 7);
    // The item points at the caller's own buffer, so the buffer has to stay valid as long as the
    // item is read.
    EXPECT_EQ(SycItemPayload(written_.back()), reinterpret_cast<uint8_t*>(text));
  }
  EXPECT_EQ(put_text_item(SYC_TXT, text, 3, &task_), 3);
  EXPECT_EQ(written_.back().kind, SYC_TXT);
  SycItem copy{};
  vox_item_copy(&copy, &written_.back());
  EXPECT_EQ(copy.kind, SYC_TXT);
  EXPECT_EQ(copy.length, 3);
  EXPECT_EQ(copy.value, written_.back().value);
}

TEST(DosLetters, ClassesOfTheDosCodePage) {
  for (int c : std::initializer_list<int>{'A', 'z', 129, 130, 154, 160, 165}) EXPECT_TRUE(is_letter_dos(c)) << c;
  for (int c : std::initializer_list<int>{'1', ' ', 128, 131, 166, 0}) EXPECT_FALSE(is_letter_dos(c)) << c;
  for (int c : std::initializer_list<int>{'a', 'u', 129, 130, 160, 163}) EXPECT_TRUE(is_vowel_dos(c)) << c;
  // 154 and 164 are letters without being vowels here, and capital A is refused as well because
  // the vowel class covers lower case.
  for (int c : std::initializer_list<int>{'A', 'b', 164, 154, 0}) EXPECT_FALSE(is_vowel_dos(c)) << c;
  EXPECT_TRUE(vox_is_consonant_dos('A'));  // upper-case vowels count as consonants
  EXPECT_TRUE(vox_is_consonant_dos(165));
  EXPECT_FALSE(vox_is_consonant_dos('e'));
  EXPECT_TRUE(is_letter_dos(static_cast<char>(129)));  // signed chars index as bytes
}

TEST(GermanLetters, ClassesOfTheDosCodePage) {
  for (int c : std::initializer_list<int>{'B', 129, 132, 142, 148, 153, 154, 225}) EXPECT_TRUE(vox_is_letter_de(c)) << c;
  // 130 is a letter for is_letter_dos but not in the German set, so the two classes cannot stand
  // in for each other.
  EXPECT_FALSE(vox_is_letter_de(130));
  for (int c : std::initializer_list<int>{'y', 129, 132, 148}) EXPECT_TRUE(vox_is_vowel_de(c)) << c;
  EXPECT_TRUE(vox_is_consonant_de(225));
  // 142 is the capital A with umlaut; like plain capitals in the other class, it counts as a
  // consonant.
  EXPECT_TRUE(vox_is_consonant_de(142));
  EXPECT_FALSE(vox_is_consonant_de('a'));
}

// The input, the number returned and the text left in the buffer.
struct RomanCase {
  const char* text;
  int value;
  const char* result;
};

class RomanToDigits : public ::testing::TestWithParam<RomanCase> {};

TEST_P(RomanToDigits, ReplacesTheLeadingNumeral) {
  char text[32];
  std::strcpy(text, GetParam().text);
  EXPECT_EQ(vox_roman_to_digits(text, sizeof text), GetParam().value);
  EXPECT_STREQ(text, GetParam().result);
}

// What follows the numeral is dropped along with it, so "XIV et la suite" becomes "14". MCMXCIV
// adds up as 1000 + 900 + 90 + 4. Repeated letters are simply summed, which lets IIII pass as 4,
// and a text with no numeral returns 0 and is emptied.
INSTANTIATE_TEST_SUITE_P(Numerals, RomanToDigits,
                         ::testing::Values(RomanCase{"XIV", 14, "14"}, RomanCase{"XIV et la suite", 14, "14"},
                                           RomanCase{"MCMXCIV", 1994, "1994"}, RomanCase{"IIII", 4, "4"},
                                           RomanCase{"MMXXIV.", 2024, "2024"}, RomanCase{"abc", 0, ""},
                                           RomanCase{"", 0, ""}));

TEST(RomanToDigits, DigitsThatDoNotFitLeaveTheText) {
  // "1000" needs five bytes with its terminator and the buffer has three. The value is still
  // returned, so callers cannot tell from it whether the text was replaced.
  char text[3] = "M";
  EXPECT_EQ(vox_roman_to_digits(text, sizeof text), 1000);
  EXPECT_STREQ(text, "M");
}

TEST(Roman, LettersAndRanks) {
  EXPECT_TRUE(vox_is_roman("MCMXCIV"));
  EXPECT_TRUE(vox_is_roman(""));
  EXPECT_FALSE(vox_is_roman("XIVa"));
  EXPECT_EQ(vox_roman_rank('I'), 0);
  EXPECT_EQ(vox_roman_rank('M'), 6);
  EXPECT_EQ(vox_roman_rank('i'), -1);
  EXPECT_TRUE(vox_is_roman_letter('D'));
  EXPECT_FALSE(vox_is_roman_letter('A'));
}

class StringTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SycStaticDataInit(engine_.get(), nullptr, nullptr, 0, 0), 1);
    // Both tables hold offsets of strings stored in the engine's static data, hence the init
    // above. A key and its replacement share the same index.
    for (const char* k : {"dr", "st", "mme"}) keys_.push_back(SycStaticDataStrdup(engine_.get(), 0, k));
    for (const char* v : {"docteur", "saint", "madame"}) values_.push_back(SycStaticDataStrdup(engine_.get(), 0, v));
  }
  TestEngine engine_;
  std::vector<int32_t> keys_;
  std::vector<int32_t> values_;
};

TEST_F(StringTable, FindsWithinBounds) {
  EXPECT_EQ(vox_table_find(engine_.get(), "st", keys_.data(), 0, 2), 1);
  // The range starting at 2 leaves out "st" at index 1, and a range whose start lies after its
  // end, as in the next check, finds nothing.
  EXPECT_EQ(vox_table_find(engine_.get(), "st", keys_.data(), 2, 2), -1);
  EXPECT_EQ(vox_table_find(engine_.get(), "dr", keys_.data(), 1, 0), -1);
  EXPECT_EQ(vox_table_find(engine_.get(), "Dr", keys_.data(), 0, 2), -1);
}

TEST_F(StringTable, ReplacesWholeWords) {
  char word[16] = "mme";
  EXPECT_EQ(vox_table_replace(engine_.get(), word, sizeof word, keys_.data(), values_.data(), 3), 1);
  EXPECT_STREQ(word, "madame");
  char unknown[16] = "mlle";
  EXPECT_EQ(vox_table_replace(engine_.get(), unknown, sizeof unknown, keys_.data(), values_.data(), 3), 0);
  // "docteur" takes eight bytes with its terminator. With six the call returns 0, the same as for
  // an unknown word, and leaves the text alone.
  char small[6] = "dr";
  EXPECT_EQ(vox_table_replace(engine_.get(), small, sizeof small, keys_.data(), values_.data(), 3), 0);
  EXPECT_STREQ(small, "dr");
}

TEST_F(StringTable, ReplacesTheWordBeforeItsPunctuation) {
  // The lookup uses the part before the punctuation, "st", and what follows is moved to make room:
  // "saint" is joined to ".-jean".
  char word[32] = "st.-jean";
  EXPECT_EQ(vox_table_replace_word(engine_.get(), word, sizeof word, keys_.data(), values_.data(), 3), 1);
  EXPECT_STREQ(word, "saint.-jean");
  char quoted[32] = "dr\"";
  EXPECT_EQ(vox_table_replace_word(engine_.get(), quoted, sizeof quoted, keys_.data(), values_.data(), 3), 1);
  EXPECT_STREQ(quoted, "docteur\"");
  // "docteur!!" needs ten bytes with its terminator, one more than there are, so the kept
  // punctuation counts towards the limit.
  char tight[9] = "dr!!";
  EXPECT_EQ(vox_table_replace_word(engine_.get(), tight, sizeof tight, keys_.data(), values_.data(), 3), 0);
  EXPECT_STREQ(tight, "dr!!");
}

TEST(TextEdits, RemoveAllAndShiftRight) {
  char text[32] = "a--b--c-";
  EXPECT_EQ(vox_remove_all(text, "--"), 2);
  EXPECT_STREQ(text, "abc-");
  EXPECT_EQ(vox_remove_all(text, ""), 0);
  // "abc" and its terminator are four bytes; moved by 4 they fill the eight exactly. "abcd" below
  // would need nine and is refused unchanged.
  char room[8] = "abc";
  EXPECT_EQ(vox_shift_right(room, sizeof room, 4), 1);
  EXPECT_STREQ(room + 4, "abc");
  char full[8] = "abcd";
  EXPECT_EQ(vox_shift_right(full, sizeof full, 4), 0);
  EXPECT_STREQ(full, "abcd");
}

}  // namespace

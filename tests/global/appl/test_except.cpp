// The SYC_EXCEPT item: layout, field bounds, accessors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "global/appl/except.h"
#include "global/syc/sycengine.h"

namespace {

struct ExceptItem : ::testing::Test {
  SycProcess engine{};
  SycTask task{};
  // Engine and task are both fixture members, so the pointer stays valid for the whole test, and
  // each test starts from a fresh pair.
  void SetUp() override { task.engine = &engine; }
};

TEST_F(ExceptItem, FieldsSitAtTheirOffsets) {
  SycItem item = exc_item_new(&task, "NOM", "AN\"B", "", "amb", "");
  ASSERT_EQ(item.kind, SYC_EXCEPT);
  ASSERT_EQ(item.length, -EXC_ITEM_SIZE);  // owned by the item
  // The offsets fix the field widths: 10 - 0 = 10 bytes, 778 - 10 = 768, then 1034 - 778 and 1290
  // - 1034, both 256.
  const uint8_t* p = SycItemPayload(item);
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 0), "NOM");
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 10), "AN\"B");
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 778), "");
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 1034), "amb");
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 1290), "");
  EXPECT_STREQ(exc_item_cat(item), "NOM");
  EXPECT_STREQ(exc_item_phon(item), "AN\"B");
  EXPECT_STREQ(exc_item_text(item), "");
  EXPECT_STREQ(exc_item_word(item), "amb");
  EXPECT_STREQ(exc_item_mark(item), "");
  // The item has no cleanup of its own here; its payload comes from the heap and has to be
  // released with free.
  std::free(SycItemPayload(item));
}

TEST_F(ExceptItem, LongStringsAreCutAtTheirField) {
  const std::string cat(40, 'c');
  const std::string phon(1000, 'p');
  const std::string text(300, 't');
  const std::string word(300, 'w');
  SycItem item = exc_item_new(&task, cat.c_str(), phon.c_str(), text.c_str(), word.c_str(), "xyz");
  ASSERT_EQ(item.kind, SYC_EXCEPT);
  // Each limit is the field width less its terminator: 10 - 1 = 9, 768 - 1 = 767, 256 - 1 = 255.
  // The mark keeps one character.
  EXPECT_EQ(std::strlen(exc_item_cat(item)), 9u);
  EXPECT_EQ(std::strlen(exc_item_phon(item)), 767u);
  EXPECT_EQ(std::strlen(exc_item_text(item)), 255u);
  EXPECT_EQ(std::strlen(exc_item_word(item)), 255u);
  EXPECT_STREQ(exc_item_mark(item), "x");
  std::free(SycItemPayload(item));
}

TEST_F(ExceptItem, NullStringsLeaveEmptyFields) {
  // A null argument counts as an empty string and does not shift the others: the text still lands
  // in its own field.
  SycItem item = exc_item_new(&task, nullptr, nullptr, "read me", nullptr, nullptr);
  EXPECT_STREQ(exc_item_cat(item), "");
  EXPECT_STREQ(exc_item_text(item), "read me");
  std::free(SycItemPayload(item));
}

TEST_F(ExceptItem, ShortOrUnterminatedPayloadsReadAsEmpty) {
  uint8_t small[20] = {'a', 0};
  // The cat "a" is terminated within these 20 bytes and still reads as empty, so the payload
  // length is checked against the full item first. The word field, at 1034, would lie outside the
  // array.
  SycItem item{SYC_EXCEPT, static_cast<int16_t>(sizeof small), reinterpret_cast<intptr_t>(small)};
  EXPECT_STREQ(exc_item_cat(item), "");
  EXPECT_STREQ(exc_item_word(item), "");

  uint8_t full[EXC_ITEM_SIZE];
  std::memset(full, 'x', sizeof full);
  full[EXC_WORD_OFFSET] = 'w';
  full[EXC_WORD_OFFSET + 1] = '\0';
  // The positive length goes with stack memory, so nothing is freed. Fields are judged one by one:
  // an unterminated cat does not spoil the word.
  SycItem raw{SYC_EXCEPT, EXC_ITEM_SIZE, reinterpret_cast<intptr_t>(full)};
  EXPECT_STREQ(exc_item_cat(raw), "");  // no terminator within its 10 bytes
  EXPECT_STREQ(exc_item_word(raw), "w");
}

}  // namespace

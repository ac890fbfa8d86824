// The growable pointer array and its cursor at their corners: holes filled
// before growing, growth to exactly the count, a cursor's end frozen when it
// is set up, next repeating the last slot, set beyond the capacity counting
// one, and reads beyond the capacity.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "cariotta/common/bra_word.h"
#include "cariotta/common/brz_hlp.h"
#include "cariotta/common/ptr_array.h"
#include "tests/bench/test_engine.h"

namespace {

// An array that frees what it holds.
struct Array {
  ptr_array a{};
  Array() { ptr_array_init(&a); }
  ~Array() { ptr_array_clear(&a); }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  void* block() { return std::malloc(4); }
  int push() { return ptr_array_push(&a, block()); }
};

TEST(PtrArray, PushesFillHolesAndGrowToExactlyTheCount) {
  struct Case {
    const char* name;
    int pushes;                 // pushes into an empty array first
    int removed;                // then this slot is removed (-1: none)
    int expected_index;         // index of one more push
    unsigned expected_capacity; // after it
    unsigned expected_count;
  };
  const Case cases[] = {
      {"first push into an empty array", 0, -1, 0, 1, 1},
      {"tenth push without holes", 9, -1, 9, 10, 10},
      {"push after removing slot 2 of 5", 5, 2, 2, 5, 5},
      {"push after removing slot 0 of 3", 3, 0, 0, 3, 3},
  };
  for (const Case& c : cases) {
    Array array;
    for (int i = 0; i < c.pushes; ++i) ASSERT_EQ(array.push(), i) << c.name;
    if (c.removed >= 0) {
      EXPECT_EQ(ptr_array_remove(&array.a, static_cast<unsigned>(c.removed), true), 1) << c.name;
    }
    EXPECT_EQ(array.push(), c.expected_index) << c.name;
    EXPECT_EQ(array.a.capacity, c.expected_capacity) << c.name;
    EXPECT_EQ(ptr_array_count(&array.a), c.expected_count) << c.name;
  }
}

TEST(PtrArray, SetAdjustsTheCountAndBeyondTheCapacityCountsOne) {
  Array array;
  for (int i = 0; i < 3; ++i) array.push();
  std::free(ptr_array_get(&array.a, 1));
  ptr_array_set(&array.a, nullptr, 1);  // an occupied slot receives null
  EXPECT_EQ(ptr_array_count(&array.a), 2u);
  ptr_array_set(&array.a, array.block(), 1);  // an empty slot receives an element
  EXPECT_EQ(ptr_array_count(&array.a), 3u);
  ptr_array_set(&array.a, nullptr, 6);  // null beyond the capacity
  EXPECT_EQ(array.a.capacity, 7u);
  EXPECT_EQ(ptr_array_count(&array.a), 4u);
  EXPECT_EQ(ptr_array_get(&array.a, 6), nullptr);
  EXPECT_EQ(ptr_array_remove(&array.a, 7, true), 0);  // beyond the capacity: nothing
  EXPECT_EQ(ptr_array_count(&array.a), 4u);
}

TEST(PtrArray, ACursorKeepsTheEndItWasSetUpWith) {
  Array array;
  for (int i = 0; i < 5; ++i) array.push();
  ptr_iter it;
  ptr_iter_init(&it, &array.a);
  ptr_array_set(&array.a, array.block(), 5);
  int visited = 0;
  while (ptr_iter_more(&it)) {
    EXPECT_EQ(ptr_iter_next(&it), ptr_array_get(&array.a, static_cast<unsigned>(visited)));
    ++visited;
  }
  EXPECT_EQ(visited, 5);
  // Past the end next and peek keep giving the last slot of the cursor.
  EXPECT_EQ(ptr_iter_next(&it), ptr_array_get(&array.a, 4));
  EXPECT_EQ(ptr_iter_next(&it), ptr_array_get(&array.a, 4));
  EXPECT_EQ(ptr_iter_peek(&it), ptr_array_get(&array.a, 4));
  ptr_iter_rewind(&it);
  EXPECT_EQ(ptr_iter_peek(&it), ptr_array_get(&array.a, 0));
}

TEST(PtrArray, ACursorVisitsHolesAsNull) {
  Array array;
  for (int i = 0; i < 3; ++i) array.push();
  ptr_array_remove(&array.a, 1, true);
  ptr_iter it;
  ptr_iter_init(&it, &array.a);
  EXPECT_NE(ptr_iter_next(&it), nullptr);
  EXPECT_EQ(ptr_iter_next(&it), nullptr);
  EXPECT_NE(ptr_iter_next(&it), nullptr);
  EXPECT_FALSE(ptr_iter_more(&it));
}

TEST(PtrArray, ReadsBeyondTheCapacityGiveNullAndAWarning) {
  kvx::test::TestEngine engine;
  Array array;
  array.push();
  EXPECT_EQ(ptr_array_get(&array.a, 1, engine.get()), nullptr);
  EXPECT_NE(engine.messages().find("ATTENTION"), std::string::npos) << engine.messages();
  Array empty;
  ptr_iter it;
  ptr_iter_init(&it, &empty.a);
  EXPECT_EQ(ptr_iter_peek(&it, engine.get()), nullptr);
  EXPECT_EQ(ptr_iter_next(&it), nullptr);
}

TEST(PtrArray, ReleaseFreesTheElementsOnlyWhenAsked) {
  Array owner;
  ptr_array borrowed;
  ptr_array_init(&borrowed);
  for (int i = 0; i < 3; ++i) ptr_array_push(&borrowed, ptr_array_get(&owner.a, static_cast<unsigned>(owner.push())));
  ptr_array_release(&borrowed, nullptr);  // the owner still frees them
  EXPECT_EQ(borrowed.slots, nullptr);
  EXPECT_EQ(borrowed.capacity, 0u);
  EXPECT_EQ(borrowed.count, 0u);
}

TEST(BraWord, StartsUnclassifiedAndReleasesWhatItOwns) {
  bra_word* w = bra_word_new("uma palavra bem mais longa que cinquenta letras, cortada aqui");
  EXPECT_EQ(std::strlen(w->text), 50u);
  EXPECT_EQ(w->stress, 0);
  EXPECT_EQ(w->klass, 13);
  EXPECT_EQ(w->extra, nullptr);
  auto* syllable = static_cast<ptr_array*>(std::malloc(sizeof(ptr_array)));
  ptr_array_init(syllable);
  ptr_array_push(syllable, strdup("kk"));
  ptr_array_push(&w->syllables, syllable);
  ptr_array_push(&w->phonemes, strdup("kk"));
  w->extra = std::malloc(8);
  ptr_array words;
  ptr_array_init(&words);
  ptr_array_push(&words, w);
  bra_phrase_free(&words);  // the sanitizer build checks that nothing leaks
  EXPECT_EQ(words.capacity, 0u);
}

TEST(BrzRecord, FieldsLieAtTheirOffsetsAndBadRecordsAreRefused) {
  uint8_t record[BRZ_RECORD_SIZE];
  brz_fill(record, "casa", 1, 0);
  brz_set_xsc(record, "kk 'AA zz aa");
  brz_set_phon(record, "kk 'AA - zz aa");
  EXPECT_STREQ(reinterpret_cast<char*>(record), "casa");
  EXPECT_STREQ(reinterpret_cast<char*>(record + 51), "kk 'AA zz aa");
  EXPECT_STREQ(reinterpret_cast<char*>(record + 302), "kk 'AA - zz aa");
  EXPECT_EQ(record[655], 1);
  EXPECT_EQ(record[656], 0);
  EXPECT_TRUE(brz_valid(record, BRZ_RECORD_SIZE));
  EXPECT_FALSE(brz_valid(record, BRZ_RECORD_SIZE - 1));
  for (int field : {BRZ_WORD_OFFSET, BRZ_XSC_OFFSET, BRZ_PHON_OFFSET}) {
    uint8_t bad[BRZ_RECORD_SIZE];
    std::memcpy(bad, record, sizeof bad);
    const int size = field == BRZ_WORD_OFFSET ? BRZ_WORD_SIZE : field == BRZ_XSC_OFFSET ? BRZ_XSC_SIZE : BRZ_PHON_SIZE;
    std::memset(bad + field, 'x', static_cast<size_t>(size));
    EXPECT_FALSE(brz_valid(bad, BRZ_RECORD_SIZE)) << field;
  }
  // A word is cut to its field.
  brz_set_word(record, std::string(80, 'a').c_str());
  EXPECT_EQ(std::strlen(brz_word(record)), 50u);
}

}  // namespace

// Multi-layer record builders and item arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/lib_ucs/yyy_cell/yyy_ml.h"
#include "tests/global/lib_ucs/yyy_cell/hlp_test_util.h"

namespace {

using hlp_test::RingPair;

// Skips data[0], which the builders set to NUL, and reads up to the next NUL. It suits text
// records only: a phoneme block is binary and may hold zero bytes, so that test compares raw
// memory instead.
std::string text_of(const SycMultiLayer& r) { return std::string(r.data + 1); }

// One builder call with the item length and flag bytes it must give. The lambdas capture nothing,
// so they convert to the plain function pointer in build.
struct BuilderCase {
  const char* name;
  SycItem (*build)(SycTask*, SycMultiLayer*);
  int length;
  uint8_t flags_a;
  uint8_t flags_b;
  // A null text skips the text check; an empty string still demands an empty text.
  const char* text;
};

// Lengths follow 22 plus the text length: "maison" gives 22 + 6 = 28, and 1022 characters give
// 1044. Numeric arguments such as the 7 of the group end add nothing. The final 0 passed to each
// builder leaves the payload in the caller's record.
const BuilderCase kBuilders[] = {
    {"word", [](SycTask* t, SycMultiLayer* r) { return yyy_ml_word(t, r, "maison", 0); }, 28, 0, 0, "maison"},
    {"empty word", [](SycTask* t, SycMultiLayer* r) { return yyy_ml_word(t, r, "", 0); }, 22, 0, 0, ""},
    {"word end", [](SycTask* t, SycMultiLayer* r) { return yyy_ml_word_end(t, r, "e", 0); }, 23, 0x01, 0, "e"},
    {"group end", [](SycTask* t, SycMultiLayer* r) { return yyy_ml_group_end(t, r, 7, 0); }, 22, 0x04, 0, ""},
    {"silence begin", [](SycTask* t, SycMultiLayer* r) { return yyy_ml_sil_begin(t, r, "_", 0); }, 23, 0x08, 0, "_"},
    {"silence end", [](SycTask* t, SycMultiLayer* r) { return yyy_ml_sil_end(t, r, 90, 0); }, 22, 0x10, 0, ""},
    {"punctuation end", [](SycTask* t, SycMultiLayer* r) { return yyy_ml_punct_end(t, r, 3, 0, 0); }, 22, 0x40, 0,
     ""},
    {"sentence end end", [](SycTask* t, SycMultiLayer* r) { return yyy_ml_punct_end(t, r, 3, 1, 0); }, 22, 0, 0x01,
     ""},
    {"phoneme end", [](SycTask* t, SycMultiLayer* r) { return yyy_ml_phono_end(t, r, "a", 0); }, 23, 0, 0x10, "a"},
    {"chunk begin", [](SycTask* t, SycMultiLayer* r) { return yyy_ml_chunk_begin(t, r, -1, 0); }, 22, 0, 0x20, ""},
    {"chunk end", [](SycTask* t, SycMultiLayer* r) { return yyy_ml_chunk_end(t, r, "c", 0); }, 23, 0, 0x40, "c"},
    {"longest text", [](SycTask* t, SycMultiLayer* r) { return yyy_ml_word_end(t, r, std::string(1022, 'x').c_str(), 0); },
     1044, 0x01, 0, nullptr},
};

TEST(MultiLayerBuilders, FlagsTextAndLength) {
  for (const BuilderCase& bc : kBuilders) {
    SCOPED_TRACE(bc.name);
    kvx::test::TestEngine te;
    SycTask* task = te.task(SYC_ITF_NULL, SYC_ITF_NULL);
    SycMultiLayer record;
    // Fills the record with a nonzero pattern, so a flag byte or leading NUL that a builder fails
    // to write cannot pass as zero.
    std::memset(&record, 0x77, sizeof record);
    const SycItem item = bc.build(task, &record);
    EXPECT_EQ(item.kind, SYC_MULTI_LAYER);
    EXPECT_EQ(item.length, bc.length);
    EXPECT_EQ(SycItemPayload(item), reinterpret_cast<uint8_t*>(&record)) << "the payload stays the caller's";
    EXPECT_EQ(record.flags_a, bc.flags_a);
    EXPECT_EQ(record.flags_b, bc.flags_b);
    EXPECT_EQ(record.data[0], '\0');
    if (bc.text != nullptr) {
      EXPECT_EQ(text_of(record), bc.text);
    }
  }
}

// One record serves all the calls, so each builder must also reset what the previous one left:
// word is 1 after the empty word and must be 0 again after the group end.
TEST(MultiLayerBuilders, FieldsOfWordValueChunkAndPunctuationRecords) {
  kvx::test::TestEngine te;
  SycTask* task = te.task(SYC_ITF_NULL, SYC_ITF_NULL);
  SycMultiLayer record;
  yyy_ml_word(task, &record, "", 0);
  EXPECT_EQ(record.word, 1) << "an empty word still has its offset";
  yyy_ml_group_end(task, &record, 1234, 0);
  EXPECT_EQ(record.value, 1234);
  EXPECT_EQ(record.word, 0);
  yyy_ml_chunk_begin(task, &record, 42, 0);
  EXPECT_EQ(record.chunk, 42);
  yyy_ml_punct_end(task, &record, 5, 0, 0);
  EXPECT_EQ(record.uctag, 12);

  // The three helpers differ in what decides the record: punctuation alone, punctuation with
  // "yes", and a word without punctuation.
  LngHlpRecord helpers[3];
  yyy_hlp_build(helpers, 0, nullptr, nullptr, "...", nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
  yyy_hlp_build(helpers, 1, nullptr, nullptr, "...", "yes", nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
  yyy_hlp_build(helpers, 2, "w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
  SycItem item = yyy_ml_punct_begin(task, &record, &helpers[0], 0);
  // The three dots become the single byte 0x85, the ellipsis in Windows-1252, hence the length of
  // 22 + 1 = 23 below.
  EXPECT_EQ(text_of(record), "\x85");
  EXPECT_EQ(record.flags_a, 0x20);
  EXPECT_EQ(record.uctag, 12);
  EXPECT_EQ(item.length, 23);
  yyy_ml_punct_begin(task, &record, &helpers[1], 0);
  // The same punctuation with "yes" set gives flag 0x80 in place of 0x20.
  EXPECT_EQ(record.flags_a, 0x80);
  item = yyy_ml_punct_begin(task, &record, &helpers[2], 0);
  EXPECT_EQ(text_of(record), "") << "no punctuation: an empty text";
  EXPECT_EQ(item.length, 22);
}

TEST(MultiLayerBuilders, PhonemeBlockAndItsLimit) {
  kvx::test::TestEngine te;
  SycTask* task = te.task(SYC_ITF_NULL, SYC_ITF_NULL);
  // Sized for the largest count tried, 300, at 4 * n + 8 bytes per block. The count itself goes
  // into the first two bytes as a native int16.
  std::vector<uint8_t> phones(4 * 300 + 8, 0x33);
  SycMultiLayer record;
  kvx::store_native<int16_t>(phones.data(), 2);
  SycItem item = yyy_ml_phono(task, &record, phones.data(), 0);
  EXPECT_EQ(item.length, 4 * 2 + 29);
  EXPECT_EQ(record.flags_b, 0x08);
  EXPECT_EQ(std::memcmp(record.data + 1, phones.data(), 16), 0);
  // The 16 copied bytes fill data[1] to data[16]. The source holds 0x33 at the next position, so
  // this NUL must come from the builder.
  EXPECT_EQ(record.data[17], '\0');
  // The largest block whose item fits the record, then the first that does
  // not (its item would run past the record).
  kvx::store_native<int16_t>(phones.data(), 253);
  // 4 * 253 + 29 = 1041 fits, while 254 would give 1045. Text meets the same limit: 1022
  // characters make 1044 and pass, 1023 make 1045 and are refused.
  EXPECT_EQ(yyy_ml_phono(task, &record, phones.data(), 0).length, 1041);
  for (int n : {254, 255, 300, -1}) {
    kvx::store_native<int16_t>(phones.data(), static_cast<int16_t>(n));
    EXPECT_EQ(yyy_ml_phono(task, &record, phones.data(), 0).kind, SYC_NULL) << n;
  }
  EXPECT_EQ(yyy_ml_word(task, &record, std::string(1023, 'x').c_str(), 0).kind, SYC_NULL);
  EXPECT_NE(te.messages().find("SYC_MULTI_LAYER record too small - item eliminated"), std::string::npos);
}

TEST(MultiLayerBuilders, TakeOwnsACopyAndPutWritesAtOnce) {
  RingPair p;
  SycMultiLayer record;
  SycItem owned = yyy_ml_word(p.writer, &record, "mot", 1);
  // A last argument of 1 gives the item its own copy, marked by a negative length: -(22 + 3) for
  // "mot". Such an item has to be released.
  EXPECT_EQ(owned.length, -25);
  EXPECT_NE(SycItemPayload(owned), reinterpret_cast<uint8_t*>(&record));
  SycRelease(p.writer, &owned);

  // The puts can share one record because each item is written before the next call overwrites it.
  yyy_ml_put_word_end(p.writer, &record, "a");
  yyy_ml_put_group_end(p.writer, &record, 9);
  yyy_ml_put_syll_begin(p.writer, &record, "ka");
  yyy_ml_put_syll_end(p.writer, &record, 1);
  yyy_ml_put_syll_end(p.writer, &record, 0);
  std::vector<SycItem> items = p.drain();
  // Must stop the test on a wrong count, since the loop indexes the five-entry tables below by
  // item.
  ASSERT_EQ(items.size(), 5u);
  // The word end and group end set their bits in flags_a, so flags_b stays 0 for the first two
  // items.
  const uint8_t expect_b[] = {0, 0, 0x02, 0x04, 0x04};
  const uint8_t expect_stress[] = {0, 0, 0, 1, 0};
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].kind, SYC_MULTI_LAYER);
    const auto* r = reinterpret_cast<const SycMultiLayer*>(SycItemPayload(items[i]));
    EXPECT_EQ(r->flags_b, expect_b[i]);
    EXPECT_EQ(r->stress, expect_stress[i]);
  }
  EXPECT_EQ(SycItemSize(items[2]), 24);
  // Comes last because the loop and the size check still read the drained items.
  p.release(items);
}

SycItem sil(int v) { return SycItemMake(SYC_SIL, v); }

// Append and insert return the resulting count, so a refusal shows as an unchanged count. The
// distinct values 1 to 4 reveal which item ended up in which slot.
TEST(ItemArrays, AppendGetInsertPut) {
  SycItem items[3] = {};
  SycItem a = sil(1);
  SycItem b = sil(2);
  SycItem c = sil(3);
  SycItem d = sil(4);

  EXPECT_EQ(yyy_items_insert(items, 0, 3, &a, 0), 0) << "an empty array refuses an insert";
  int count = yyy_items_append(items, 0, 3, &a);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(a.kind, SYC_NULL) << "moved: cleared at its source";
  count = yyy_items_append(items, count, 3, &b);
  // Inserting at index 0 shifts the others up: 1, 2 becomes 3, 1, 2.
  count = yyy_items_insert(items, count, 3, &c, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(c.kind, SYC_SIL) << "inserted as a copy";
  EXPECT_EQ(SycItemValue(items[0]), 3);
  EXPECT_EQ(SycItemValue(items[1]), 1);
  EXPECT_EQ(SycItemValue(items[2]), 2);

  EXPECT_EQ(yyy_items_append(items, count, 3, &d), 3) << "full";
  EXPECT_EQ(d.kind, SYC_SIL) << "the refused item stays where it was";
  EXPECT_EQ(yyy_items_insert(items, count, 3, &d, 0), 3);
  EXPECT_EQ(yyy_items_put(items, count, 3, &d, 1), 3) << "a full array refuses a put";

  SycItem out = sil(99);
  yyy_items_get(items, count, 3, &out, 3);
  EXPECT_EQ(SycItemValue(out), 99) << "out of range: out untouched";
  yyy_items_get(items, count, 3, &out, 2);
  EXPECT_EQ(SycItemValue(out), 2);

  // Passing a count of 2 makes the array look not full, so the put goes ahead: it overwrites index
  // 1, clears its source like an append, and returns 0 rather than a count.
  EXPECT_EQ(yyy_items_put(items, 2, 3, &d, 1), 0);
  EXPECT_EQ(SycItemValue(items[1]), 4);
  EXPECT_EQ(d.kind, SYC_NULL);
}

}  // namespace

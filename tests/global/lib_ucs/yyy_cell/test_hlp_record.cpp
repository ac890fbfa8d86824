// Helper records packed from cells, unpacked, read from items and built
// from strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/global/lib_ucs/yyy_cell/hlp_test_util.h"

namespace {

using hlp_test::Cell;
using hlp_test::cell_text;
using hlp_test::record_text;
using hlp_test::RingPair;

TEST(HlpKeys, ACellYieldsItsKeysInTheTableOrderWhateverTheSetOrder) {
  Cell c;
  // Set in reverse order of the table.
  for (int k = LNG_HLP_KEY_COUNT - 1; k >= 0; --k) cell_iset(yyy_hlp_keys[k], k, c.get());
  ASSERT_EQ(cell_get_num_keys(c.get()), LNG_HLP_KEY_COUNT);
  // The cell numbers its keys from 1 and the table from 0, hence the k + 1.
  for (int k = 0; k < LNG_HLP_KEY_COUNT; ++k) EXPECT_EQ(cell_get_key(c.get(), k + 1), yyy_hlp_keys[k]) << k;
  EXPECT_STREQ(Lng_HLP_word, "Lng_HLP_word");
  EXPECT_STREQ(Lng_HLP_comment, "Lng_HLP_comment");
  EXPECT_STREQ(Lng_HLP_unknown, "unknown");
  EXPECT_STREQ(Lng_HLP_type, "type");
}

struct PackCase {
  const char* name;
  void (*fill)(cell*);
  int used;             // data bytes used; -1: eliminated
  // A nullptr skips this comparison, as for the strings that fill the whole data area.
  const char* record;   // record_text of the result
  const char* message;  // expected in the log, or ""
};

// The sizes include data byte 0, which is in use even in an empty record, and a terminator for
// each string: "chat", "yes" and "_WORD_" take 1 + 5 + 4 + 7 = 17. At the limit, 1 + 501 + 522
// gives 1024 and is kept; one more letter gives 1025 and the item is eliminated. Numbers keep only
// the low bits of their field, so -1 becomes 65535 and 0x103 becomes 3.
const PackCase kPackCases[] = {
    {"empty cell: header and data byte 0", [](cell*) {}, 1, "", ""},
    {"pause alone: an empty record", [](cell* c) { cell_pset(Lng_HLP_pause, "250", c); }, 1, "", ""},
    {"text is the sender's", [](cell* c) { cell_pset(Lng_HLP_text, "abc}", c); }, 1, "", ""},
    {"strings in key order",
     [](cell* c) {
       cell_pset(Lng_HLP_comment, "_WORD_", c);
       cell_pset(Lng_HLP_eos, "yes", c);
       cell_pset(Lng_HLP_word, "chat", c);
     },
     1 + 5 + 4 + 7, "word=chat|eos=yes|comment=_WORD_", ""},
    {"numbers cut to their field",
     [](cell* c) {
       cell_iset(Lng_HLP_proso, -1, c);
       cell_iset(Lng_HLP_ucase, 0x103, c);
       cell_iset(Lng_HLP_uctag, 7, c);
     },
     1, "proso=65535|ucase=3|uctag=7", ""},
    {"a placeholder key is reported and skipped",
     [](cell* c) {
       cell_iset(Lng_HLP_unknown, 4, c);
       cell_pset(Lng_HLP_word, "a", c);
     },
     3, "word=a", "unknown=4; not in SYC_LNG_HLP item\n"},
    {"strings that need exactly 1024 bytes are kept",
     [](cell* c) {
       cell_pset(Lng_HLP_word, std::string(500, 'a').c_str(), c);
       cell_pset(Lng_HLP_comment, std::string(521, 'c').c_str(), c);
     },
     1024, nullptr, ""},
    {"one byte more eliminates the record",
     [](cell* c) {
       cell_pset(Lng_HLP_word, std::string(500, 'a').c_str(), c);
       cell_pset(Lng_HLP_comment, std::string(522, 'c').c_str(), c);
     },
     -1, nullptr, "LNG_HLP_DATA_SIZE too small - item eliminated\n"},
};

TEST(HlpPack, Cases) {
  for (const PackCase& pc : kPackCases) {
    SCOPED_TRACE(pc.name);
    kvx::test::TestEngine te;
    SycTask* task = te.task(SYC_ITF_NULL, SYC_ITF_NULL);
    Cell c;
    pc.fill(c.get());
    LngHlpRecord record;
    // Filled with a non-zero pattern so that an offset or number the packing forgets to write
    // shows up in record_text instead of passing as absent.
    std::memset(&record, 0x5a, sizeof record);
    SycItem item{SYC_NULL, 0, 0};
    const int used = yyy_hlp_pack(task, &item, &record, c.get(), SYC_YYY_HLP);
    if (pc.used < 0) {
      EXPECT_EQ(item.kind, SYC_NULL) << "the item header is left untouched";
    } else {
      EXPECT_EQ(used, pc.used);
      EXPECT_EQ(item.kind, SYC_YYY_HLP);
      EXPECT_EQ(item.length, pc.used + 20);
      // The item points at the caller's record and holds no copy, so the record has to outlive the
      // item.
      EXPECT_EQ(SycItemPayload(item), reinterpret_cast<uint8_t*>(&record));
      // Offset 0 means that a field is absent, so no string may start at data byte 0.
      EXPECT_EQ(record.data[0], '\0');
      if (pc.record != nullptr) {
        EXPECT_EQ(record_text(record, used), pc.record);
      }
    }
    // The log must hold both the text and the source location in front of it; without an expected
    // message it must be empty, so a stray report fails the case too.
    if (pc.message[0] != '\0') {
      EXPECT_NE(te.messages().find(pc.message), std::string::npos) << te.messages();
      EXPECT_NE(te.messages().find("global/lib_ucs/yyy_cell/yyy_cell ("), std::string::npos) << te.messages();
    } else {
      EXPECT_EQ(te.messages(), "");
    }
  }
}

TEST(HlpPut, WritesThePackedRecordAndNothingWhenEliminatedOrWithoutKind) {
  RingPair p;
  Cell word;
  cell_pset(Lng_HLP_word, "mot", word.get());
  Cell too_long;
  // With byte 0 and the terminator, 1023 letters need 1025 bytes, one more than fit.
  cell_pset(Lng_HLP_word, std::string(1023, 'x').c_str(), too_long.get());
  EXPECT_GT(yyy_hlp_put(p.writer, word.get(), SYC_FRA_HLP), 0);
  EXPECT_EQ(yyy_hlp_put(p.writer, too_long.get(), SYC_FRA_HLP), 0);
  EXPECT_EQ(yyy_hlp_put(p.writer, word.get(), 0), 0);
  // Three calls were made, but only the first may leave an item in the ring; the record that is
  // too long and the kind of 0 both return 0 and write nothing.
  std::vector<SycItem> items = p.drain();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, SYC_FRA_HLP);
  EXPECT_EQ(SycItemSize(items[0]), 20 + 1 + 4);
  LngHlpRecord back;
  hlp_record_load(&back, items[0]);
  EXPECT_EQ(record_text(back), "word=mot");
  // The drained items own their payloads and have to be given back.
  p.release(items);
}

TEST(HlpUnpack, SetsEveryPresentFieldAndNoZeroNumber) {
  LngHlpRecord records[2];
  // The second argument is the index into the array, so this fills records[1] and leaves
  // records[0] alone.
  yyy_hlp_build(records, 1, "w", "s", "p", "yes", "t", "x", "(", "c", 0, 2, 0);
  Cell c;
  yyy_hlp_unpack(c.get(), &records[1]);
  // The cell lists its entries in key order, not in the record's field order: bracket comes before
  // tag, and eos after xsc. Of the three numbers only ucase appears, since the others are 0.
  EXPECT_EQ(cell_text(c.get()),
            "Lng_HLP_word=w|Lng_HLP_synchro=s|Lng_HLP_punct=p|Lng_HLP_bracket=(|Lng_HLP_tag=t|Lng_HLP_xsc=x|"
            "Lng_HLP_eos=yes|Lng_HLP_comment=c|Lng_HLP_ucase=2");
  Cell minus_one;
  // The record holds -1 as 65535, as the packing cases show, and unpacking has to turn it back
  // into -1.
  yyy_hlp_build(records, 0, "w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1, 0, 0);
  yyy_hlp_unpack(minus_one.get(), &records[0]);
  EXPECT_EQ(cell_text(minus_one.get()), "Lng_HLP_word=w|Lng_HLP_proso=-1");
}

TEST(HlpBuild, StoresStringsInFieldOrderAndKeepsEveryFieldInItsOwnString) {
  LngHlpRecord records[1];
  const int length = yyy_hlp_build(records, 0, "mot", "", "!", nullptr, "N", nullptr, nullptr, "_W_", 5, 1, 2);
  // The header, data byte 0, and then "mot", "!", "N" and "_W_", each with its terminator: 33
  // bytes. Strings start where the one before ended, so word is at 1, punct at 1 + 4 = 5 and tag
  // at 5 + 2 = 7.
  EXPECT_EQ(length, 20 + 1 + 4 + 2 + 2 + 4);
  EXPECT_EQ(records[0].offset[HLP_WORD], 1);
  EXPECT_EQ(records[0].offset[HLP_PUNCT], 5);
  EXPECT_EQ(records[0].offset[HLP_TAG], 7);
  EXPECT_EQ(records[0].offset[HLP_SYNCHRO], 0) << "an empty string is skipped";
  EXPECT_EQ(record_text(records[0]), "word=mot|punct=!|tag=N|comment=_W_|proso=5|ucase=1|uctag=2");

  // A tag that does not fit points at an empty string; the shorter
  // transcription after it is still stored and read as itself.
  const std::string big(1000, 'w');
  const std::string tag(100, 't');
  // Byte 0 and the big word use 1002 of the 1024 data bytes. The tag needs 101 and does not fit
  // into the 22 left, but "xs" needs only 3.
  yyy_hlp_build(records, 0, big.c_str(), nullptr, nullptr, nullptr, tag.c_str(), "xs", nullptr, nullptr, 0, 0, 0);
  ASSERT_NE(hlp_field(records[0], HLP_TAG), nullptr);
  EXPECT_STREQ(hlp_field(records[0], HLP_TAG), "");
  EXPECT_STREQ(hlp_field(records[0], HLP_XSC), "xs");
}

// Hostile records read from an item: every field that is not wholly inside
// the bytes the item carried is skipped.
struct ReadCase {
  const char* name;
  // A std::string, because the payload contains NUL bytes and its length is part of the case.
  std::string payload;
  const char* cell;
};

// Builds the 20-byte record header by hand: up to eight two-byte offsets in field order, low byte
// first, and then proso at bytes 16 and 17. Offsets that are not given stay 0, which means absent.
std::string header(std::initializer_list<int> offsets, int proso = 0) {
  std::string h(20, '\0');
  int f = 0;
  for (int o : offsets) {
    h[2 * f] = static_cast<char>(o & 0xff);
    h[2 * f + 1] = static_cast<char>(o >> 8);
    ++f;
  }
  h[16] = static_cast<char>(proso & 0xff);
  h[17] = static_cast<char>(proso >> 8);
  return h;
}

TEST(HlpRead, SkipsOffsetsAndStringsOutsideTheBytesCarried) {
  // The explicit lengths keep the NULs inside the literals. In the plain record, offset 1 reads
  // "mot" and offset 5 reads ".". Data of 4 bytes ends at index 3, so offset 4 is already outside.
  // In "\0ab\0cd" the second string starts inside but reaches the end without a NUL, and it is
  // dropped while the first is kept. The numbers lie in the header and so are read even when no
  // data follows.
  const ReadCase cases[] = {
      {"a plain record", header({1, 0, 5}) + std::string("\0mot\0.\0", 7), "Lng_HLP_word=mot|Lng_HLP_punct=."},
      {"an offset at the end of the data", header({1, 4}) + std::string("\0ab\0", 4), "Lng_HLP_word=ab"},
      {"an offset far beyond", header({1, 0, 0, 0, 60000}) + std::string("\0ab\0", 4), "Lng_HLP_word=ab"},
      {"a string without its NUL", header({1, 4}) + std::string("\0ab\0cd", 6), "Lng_HLP_word=ab"},
      {"only a header", header({1, 2, 3, 4, 5, 6, 7, 8}, 9), "Lng_HLP_proso=9"},
      {"a short header", std::string("\x01\x00\x02", 3), ""},
      {"proso 0 sets nothing", header({1}) + std::string("\0w\0", 3), "Lng_HLP_word=w"},
  };
  for (const ReadCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    RingPair p;
    p.put_bytes(SYC_YYY_HLP, rc.payload);
    SycItem item = SycGet(p.reader);
    Cell c;
    // The return value is the number of bytes read, whatever number of fields was skipped.
    EXPECT_EQ(yyy_hlp_read(p.reader, &item, c.get()), static_cast<int>(rc.payload.size()));
    EXPECT_EQ(cell_text(c.get()), rc.cell);
  }
}

TEST(HlpRead, AnOverlongPayloadIsReadUpToARecordAndTheRestSkipped) {
  RingPair p;
  std::string payload = header({1}) + std::string("\0w\0", 3);
  payload.resize(3000, 'z');
  p.put_bytes(SYC_YYY_HLP, payload);
  p.put_bytes(SYC_TXT, "next");
  SycItem item = SycGet(p.reader);
  Cell c;
  // Reading stops at the size of one record, even though 3000 bytes were sent.
  EXPECT_EQ(yyy_hlp_read(p.reader, &item, c.get()), LNG_HLP_RECORD_SIZE);
  EXPECT_EQ(cell_text(c.get()), "Lng_HLP_word=w");
  SycItem next = SycGet(p.reader);
  // Shows that the unread rest of the long payload was passed over; otherwise this call would
  // start among its z bytes instead of at the next item.
  EXPECT_EQ(next.kind, SYC_TXT);
}

TEST(ItemCopy, OwnsACopyOfThePayloadAndLeavesPlainItemsAlone) {
  kvx::test::TestEngine te;
  SycTask* task = te.task(SYC_ITF_NULL, SYC_ITF_NULL);
  char text[] = "payload";
  const SycItem item = SycItemWithPayload(SYC_TXT, 7, text);
  SycItem copy = yyy_item_copy(task, &item);
  EXPECT_EQ(copy.kind, SYC_TXT);
  // A negative length marks a payload the item owns, so the copy has -7 where the source has 7.
  EXPECT_EQ(copy.length, -7);
  EXPECT_NE(SycItemPayload(copy), reinterpret_cast<uint8_t*>(text));
  EXPECT_EQ(std::memcmp(SycItemPayload(copy), "payload", 7), 0);
  SycRelease(task, &copy);
  // This item carries a value and no payload, so there is nothing to duplicate and nothing to
  // release.
  const SycItem plain = SycItemMake(SYC_SIL, 250);
  const SycItem same = yyy_item_copy(task, &plain);
  EXPECT_EQ(same.kind, SYC_SIL);
  EXPECT_EQ(SycItemValue(same), 250);
}

}  // namespace

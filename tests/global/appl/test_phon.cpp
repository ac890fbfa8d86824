// Phonetic alphabets: table shapes and the conversions between notations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "global/appl/except.h"
#include "global/appl/phontab.h"
#include "global/syc/sycengine.h"

namespace {

struct Counts {
  int language;
  int inventory;
  int user;
};

constexpr Counts kCounts[] = {{1, 37, 35},  {2, 73, 73},  {3, 31, 32},  {4, 47, 48},
                              {5, 41, 39},  {9, 66, 66},  {10, 38, 39}, {11, 38, 42},
                              {12, 44, 44}, {13, 47, 46}};

// Strict order also rules out duplicate labels. strcmp compares bytes as unsigned, so labels above
// 127 belong after ASCII ones, and a table of no or one row counts as sorted.
bool sorted_by_bytes(PhoneTable t) {
  for (int i = 1; i < t.count; ++i)
    if (std::strcmp(t.rows[i - 1].label, t.rows[i].label) >= 0) return false;
  return true;
}

TEST(PhoneTables, RowCountsAndByteOrder) {
  for (const Counts& c : kCounts) {
    const PhoneTable inv = phontab_inventory(c.language);
    const PhoneTable user = phontab_user(c.language);
    EXPECT_EQ(inv.count, c.inventory) << c.language;
    EXPECT_EQ(user.count, c.user) << c.language;
    EXPECT_TRUE(sorted_by_bytes(inv)) << c.language;
    EXPECT_TRUE(sorted_by_bytes(user)) << c.language;
  }
  // A language without tables gives a table of zero rows, so callers can loop over it without a
  // special case.
  EXPECT_EQ(phontab_inventory(0).count, 0);
  EXPECT_EQ(phontab_user(8).count, 0);
}

TEST(PhoneTables, LatinOneLabelsAreBytes) {
  // Dutch labels above 127 are single Latin-1 bytes, sorted after ASCII.
  const PhoneTable user = phontab_user(13);
  EXPECT_STREQ(user.rows[user.count - 1].label, "\xFB\"");
  EXPECT_STREQ(user.rows[user.count - 1].code, "E+%~");
}

// The table carries no length; a row with an empty key ends it. The pointer must not be null,
// which is why the caller asserts that first.
int count_rows(const SampaRow* t) {
  int n = 0;
  while (t[n].key[0] != '\0') ++n;
  return n;
}

TEST(SampaTables, ShapesAndMatchOrder) {
  const struct {
    int language, country, rows;
  } cases[] = {{1, 0, 117}, {2, 0, 117}, {3, 0, 117}, {4, 826, 117},
               {5, 0, 117}, {9, 0, 1},   {11, 0, 1},  {13, 0, 121}};
  // The country matters for language 4: 826 has a table, while 850 below gives null.
  for (const auto& c : cases) {
    const SampaRow* t = phontab_sampa(c.language, c.country);
    ASSERT_NE(t, nullptr) << c.language;
    EXPECT_EQ(count_rows(t), c.rows) << c.language;
    // Same first characters stand together; a key never follows a shorter
    // key it begins with (the longer one would never match).
    const int n = count_rows(t);
    // Matching takes the first row that fits. With "t" placed before "tS", the input "tS" would
    // stop at "t" and leave the "S" over.
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        const size_t li = std::strlen(t[i].key);
        EXPECT_FALSE(std::strncmp(t[j].key, t[i].key, li) == 0 && std::strlen(t[j].key) > li)
            << c.language << ": " << t[j].key << " after " << t[i].key;
        // Rows a, b, a would fail here: for the second a, the row just before it starts with b.
        // Direct neighbours are left out, because there row j - 1 is row i itself.
        if (j > i + 1 && t[j].key[0] == t[i].key[0]) {
          EXPECT_EQ(t[j - 1].key[0], t[i].key[0]) << c.language << ": " << t[j].key;
        }
      }
  }
  EXPECT_EQ(phontab_sampa(4, 850), nullptr);
  EXPECT_EQ(phontab_sampa(10, 0), nullptr);
}

struct PhoneConversion : ::testing::Test {
  SycProcess engine{};
  char* log = nullptr;
  size_t log_len = 0;
  // open_memstream grows its buffer as the engine writes, and sets log and log_len only on a flush
  // or close.
  void SetUp() override { engine.msg = open_memstream(&log, &log_len); }
  void TearDown() override {
    // The stream has to be closed before its buffer is freed, since closing still flushes into it
    // and may move it.
    std::fclose(engine.msg);
    std::free(log);
  }
  std::string messages() {
    // Without the flush, log and log_len could still be from an earlier state. The copy is taken
    // by length, because later writes may move the buffer.
    std::fflush(engine.msg);
    return std::string(log, log_len);
  }
};

TEST_F(PhoneConversion, UserStrings) {
  const struct {
    int language;
    const char* in;
    const char* out;
  } cases[] = {
      {1, "an\"b\"", "AN\"B"},
      {1, "a\"xb\"", "AB"},            // stray letter: as if absent
      {1, "ch\"a\"", "CH\"A"},
      {2, "a.\"ts\"", "a.\"ts\""},     // German labels map to themselves
      {4, "th\"ii\"*", "th ii * "},    // English codes end with a blank
      {5, "rr\"o:\"", "RR/O:/"},
      {3, "'k\"a\"", "'ka"},           // a mark stands alone
      {13, "\xC9\"_\"", "E:."},
      {7, "a\"", ""},                  // no table
  };
  for (const auto& c : cases) {
    char out[64];
    // The buffer is new for each case, so the empty result for language 7 must be written by the
    // call and is no leftover.
    phone_string_code(&engine, c.language, c.in, out, sizeof out);
    EXPECT_STREQ(out, c.out) << c.language << " " << c.in;
  }
}

TEST_F(PhoneConversion, UserStringOutputIsBounded) {
  char out[5];
  // Three codes of three characters would need 10 bytes with the terminator. Five bytes hold four
  // characters, so the cut falls inside the second code.
  phone_string_code(&engine, 1, "ch\"ch\"ch\"", out, sizeof out);
  EXPECT_STREQ(out, "CH\"C");
}

TEST_F(PhoneConversion, GermanLabelsMapToThemselves) {
  const PhoneTable user = phontab_user(2);
  for (int i = 0; i < user.count; ++i) {
    char out[16];
    phone_string_code(&engine, 2, user.rows[i].label, out, sizeof out);
    EXPECT_STREQ(out, user.rows[i].label);
  }
}

TEST_F(PhoneConversion, LabelCodes) {
  EXPECT_STREQ(phone_label_code(&engine, 1, "on\"", 3), "ON");
  // The blank belongs to the code here too, and is returned with it.
  EXPECT_STREQ(phone_label_code(&engine, 11, "I\"", 2), "I ");
  const char* label = "anything";
  // This compares addresses, not text: language 0 hands back the caller's own pointer, whatever
  // the label says.
  EXPECT_EQ(phone_label_code(&engine, 0, label, 3), label);
  EXPECT_EQ(phone_label_code(&engine, 6, "a\"", 2), nullptr);
  // Two failures differ here: a language without a table returns null silently, while an unknown
  // label in a known language returns null and is logged as well.
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(phone_label_code(&engine, 1, "zz\"", 3), nullptr);
  EXPECT_NE(messages().find("global/appl/except (line 237): entry label \"zz\"\" not recognised\n"),
            std::string::npos);
}

TEST_F(PhoneConversion, SampaStrings) {
  char codes[256];
  char spelling[256];
  phone_split_multi(1, 250, "bOnZuR", codes, sizeof codes, spelling, sizeof spelling, 256);
  EXPECT_STREQ(codes, "BONJOU\"R");  // rows b, O, n, Z, u, R
  EXPECT_STREQ(spelling, "bonjour");

  // Codes and spelling are built from the same keys, but only the codes carry the blanks: "T"
  // gives "th " and "th", "i:" gives "ii " and "ii".
  phone_split_multi(4, 826, "T\xE9i:", codes, sizeof codes, spelling, sizeof spelling, 256);
  EXPECT_STREQ(codes, "th ii ");  // the byte above 127 is skipped
  EXPECT_STREQ(spelling, "thii");

  // The buffers still hold the previous result, so empty strings show that a missing table clears
  // both outputs.
  phone_split_multi(4, 850, "Ti:", codes, sizeof codes, spelling, sizeof spelling, 256);
  EXPECT_STREQ(codes, "");
  EXPECT_STREQ(spelling, "");

  // Longer keys win: "tS" before "t", "a:" before "a".
  phone_split_multi(3, 0, "tSa:", codes, sizeof codes, spelling, sizeof spelling, 256);
  EXPECT_STREQ(codes, "tSa");
  EXPECT_STREQ(spelling, "cia");
}

TEST_F(PhoneConversion, SampaSpellingStopsAtTheLimit) {
  char codes[256];
  char spelling[256];
  // The last argument limits the spelling alone, to three characters here; the codes come out
  // whole.
  phone_split_multi(1, 250, "bOnZuR", codes, sizeof codes, spelling, sizeof spelling, 3);
  EXPECT_STREQ(codes, "BONJOU\"R");
  EXPECT_STREQ(spelling, "bon");
  // The codes are bound by their buffer: three characters and a terminator fit into four bytes.
  char tiny[4];
  phone_split_multi(1, 250, "bOnZuR", tiny, sizeof tiny, spelling, sizeof spelling, 256);
  EXPECT_STREQ(tiny, "BON");
}

TEST(PhoneInventory, Queries) {
  EXPECT_EQ(phone_pause_index(1), 0);  // "#"
  EXPECT_STREQ(phone_row_label(1, 0), "#");
  const int on = phone_code_index(1, "ON", 2);
  // A missing code gives -1, which must not be used as a row in the lookups below.
  ASSERT_GE(on, 0);
  EXPECT_STREQ(phone_row_label(1, on), "on\"");
  EXPECT_STREQ(phone_row_code(1, on), "ON");
  EXPECT_EQ(phone_code_index(1, "QQ", 2), -1);
  EXPECT_EQ(phone_code_index(6, "A", 1), -1);
  EXPECT_EQ(phone_pause_index(9), -1);  // Russian rows carry no classes
  // With 37 rows the valid indexes are 0 to 36, so this is the first one past the end.
  EXPECT_EQ(phone_row_label(1, 37), nullptr);
  EXPECT_EQ(phone_row_code(1, -1), nullptr);
}

TEST(PhoneFlags, Conversions) {
  // When several bits are set, a fixed precedence decides. 8 alone gives 12 and 16 alone gives 8,
  // but both together give 6; adding 0x20 turns that into 11, and 0x800 beats the 8 in 0x808.
  const struct {
    uint16_t f;
    int subclass;
  } subclasses[] = {{0, 0},     {2, 9},   {6, 10},  {0x20, 11}, {0x800, 5}, {8, 12},
                    {16, 8},    {24, 6},  {0x18 | 0x20, 11},     {0x808, 5}, {1, 7}};
  for (const auto& c : subclasses) EXPECT_EQ(phone_subclass_of(c.f), c.subclass) << c.f;

  EXPECT_EQ(phone_flags_for(0x1234, 0), 0);
  EXPECT_EQ(phone_flags_for(0x1234, 10), 0);
  // Bit 2 is taken out of 0x0007, leaving 5, and 0x0800 is added.
  EXPECT_EQ(phone_flags_for(0x0007, 5), 0x0805);
  // Worked out: 1 & 0xFFE5 = 1, plus 24 is 0x19, and the last mask leaves that unchanged.
  EXPECT_EQ(phone_flags_for(0x0001, 6), ((0x0001 & 0xFFE5) + 24) & 0xF7FD);
  EXPECT_EQ(phone_flags_for(0xFFFF, 7), 0xFFE5);
  EXPECT_EQ(phone_flags_for(0x0808, 8), 0x0010);
  EXPECT_EQ(phone_flags_for(0x1234, 9), 2);
  EXPECT_EQ(phone_flags_for(0x0003, 11), 0x0021);
  // 0x3B loses bits 0x20, 0x10 and 2 and keeps 8 and 1, which leaves 9.
  EXPECT_EQ(phone_flags_for(0x003B, 12), 0x0009);
  EXPECT_EQ(phone_flags_for(0x0003, 13), 0x0001);
  // Subclass 4 passes the flags through unchanged, whereas 0 and 10 above clear them altogether.
  EXPECT_EQ(phone_flags_for(0x1234, 4), 0x1234);

  EXPECT_EQ(phone_class_of(0), 0);
  EXPECT_EQ(phone_class_of(2), 1);
  EXPECT_EQ(phone_class_of(8), 2);
  EXPECT_EQ(phone_class_of(1), 3);
  EXPECT_EQ(phone_voicing_of(0), 0);
  EXPECT_EQ(phone_voicing_of(3), 2);
  EXPECT_EQ(phone_voicing_of(2), 1);
  // Class 1 sets bit 2 and drops bit 1 while leaving bit 4 alone: 4 becomes 6, and 1 becomes 2.
  EXPECT_EQ(phone_flags_set(4, 1), 6);
  EXPECT_EQ(phone_flags_set(1, 1), 2);
  // Class 2 clears bits 2 and 4 from the word; class 3 clears 8 as well. An unknown class such as
  // 9 gives 0.
  EXPECT_EQ(phone_flags_set(0xFFFF, 2), 0xFFF9);
  EXPECT_EQ(phone_flags_set(0xFFFF, 3), 0xFFF1);
  EXPECT_EQ(phone_flags_set(0xFFFF, 9), 0);
  EXPECT_EQ(phone_flags_word(0xABCD), 0xABCD);
}

}  // namespace

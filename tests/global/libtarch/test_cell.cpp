// Cells and entry lists: typed values, key order by address, comparison.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "global/libtarch/cell.h"

namespace {

// Keys are compared by address: one array gives them a known order.
const char kKeys[5][8] = {"alpha", "beta", "gamma", "delta", "eps"};
const char* const kA = kKeys[0];
const char* const kB = kKeys[1];
const char* const kC = kKeys[2];
const char* const kD = kKeys[3];
const char* const kE = kKeys[4];

struct CellDeleter {
  void operator()(cell* c) const { cell_free(c); }
};
using CellPtr = std::unique_ptr<cell, CellDeleter>;

CellPtr make_cell() { return CellPtr(cell_new()); }

std::string dump(const cell* c) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  cell_print(c, f);
  std::fclose(f);
  std::string s(buf, len);
  std::free(buf);
  return s;
}

TEST(Cell, AbsentKeysGiveZeroAndEmptyStringsAreNotStored) {
  CellPtr c = make_cell();
  EXPECT_EQ(cell_iget(kA, c.get()), 0);
  EXPECT_EQ(cell_fget(kA, c.get()), 0.0);
  EXPECT_EQ(cell_pget(kA, c.get()), nullptr);
  cell_pset(kA, "", c.get());
  cell_pset(kB, nullptr, c.get());
  EXPECT_EQ(cell_get_num_keys(c.get()), 0);
  EXPECT_EQ(cell_get_value_type(kA, c.get()), 0);
}

TEST(Cell, StoresTypedValues) {
  CellPtr c = make_cell();
  char text[] = "borrowed";
  cell_iset(kA, 42, c.get());
  cell_fset(kB, 2.5, c.get());
  cell_pset(kC, "owned", c.get());
  cell_pset_nocopy(kD, text, c.get());
  EXPECT_EQ(cell_iget(kA, c.get()), 42);
  EXPECT_EQ(cell_fget(kB, c.get()), 2.5);
  EXPECT_STREQ(cell_pget(kC, c.get()), "owned");
  EXPECT_EQ(cell_pget(kD, c.get()), text);  // the pointer itself
  EXPECT_EQ(cell_get_value_type(kA, c.get()), ENTRY_INT);
  EXPECT_EQ(cell_get_value_type(kB, c.get()), ENTRY_DOUBLE);
  EXPECT_EQ(cell_get_value_type(kC, c.get()), ENTRY_STRING);
  EXPECT_EQ(cell_get_value_type(kD, c.get()), ENTRY_CONST_STRING);
}

TEST(Cell, IntKeysStayInt) {
  CellPtr c = make_cell();
  cell_iset(kA, 7, c.get());
  cell_pset(kA, "text", c.get());
  cell_fset(kA, 1.5, c.get());
  EXPECT_EQ(cell_get_value_type(kA, c.get()), ENTRY_INT);
  EXPECT_EQ(cell_iget(kA, c.get()), 7);
  // A string request on a number never yields an address.
  EXPECT_EQ(cell_pget(kA, c.get()), nullptr);
}

TEST(Cell, StringTypesReplaceEachOther) {
  CellPtr c = make_cell();
  char text[] = "shared";
  cell_pset(kA, "mine", c.get());
  cell_pset_nocopy(kA, text, c.get());  // frees the owned copy
  EXPECT_EQ(cell_get_value_type(kA, c.get()), ENTRY_CONST_STRING);
  EXPECT_EQ(cell_pget(kA, c.get()), text);
  cell_pset(kA, text, c.get());  // back to a private copy
  EXPECT_EQ(cell_get_value_type(kA, c.get()), ENTRY_STRING);
  EXPECT_NE(cell_pget(kA, c.get()), text);
  EXPECT_STREQ(cell_pget(kA, c.get()), "shared");
}

TEST(Cell, KeysComeInAddressOrder) {
  CellPtr c = make_cell();
  for (const char* k : {kD, kB, kE, kA, kC}) cell_iset(k, 1, c.get());
  ASSERT_EQ(cell_get_num_keys(c.get()), 5);
  const char* expected[] = {kA, kB, kC, kD, kE};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(cell_get_key(c.get(), n), expected[n - 1]) << n;
  EXPECT_EQ(cell_get_key(c.get(), 0), nullptr);
  EXPECT_EQ(cell_get_key(c.get(), 6), nullptr);
  // Walking backwards uses the same cursor.
  for (int n = 5; n >= 1; --n) EXPECT_EQ(cell_get_key(c.get(), n), expected[n - 1]) << n;
}

TEST(EntryZapKey, CursorAndHeaderRules) {
  entry_list* l = nullptr;
  for (const char* k : {kA, kB, kC}) l = entry_set(k, ENTRY_INT, entry_int(1), l);
  ASSERT_EQ(l->count, 3);

  // Absent key: unchanged.
  EXPECT_EQ(entry_zap_key(kD, l), l);
  EXPECT_EQ(l->count, 3);

  // Middle entry: the cursor goes to the next one, same index.
  l = entry_zap_key(kB, l);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->count, 2);
  EXPECT_EQ(l->cursor->key, kC);
  EXPECT_EQ(l->cursor_index, 1);

  // Last entry: the cursor goes back one.
  l = entry_zap_key(kC, l);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->cursor->key, kA);
  EXPECT_EQ(l->cursor_index, 0);

  // The last one frees the header.
  EXPECT_EQ(entry_zap_key(kA, l), nullptr);
}

TEST(Cell, ZapKeyEmptiesTheHolder) {
  CellPtr c = make_cell();
  cell_pset(kA, "x", c.get());
  cell_zap_key(kA, c.get());
  EXPECT_EQ(c->entries, nullptr);
  cell_iset(kB, 3, c.get());  // usable again
  EXPECT_EQ(cell_iget(kB, c.get()), 3);
}

TEST(Cell, CompareCountsDifferences) {
  CellPtr a = make_cell();
  CellPtr b = make_cell();
  EXPECT_EQ(cell_cmp(a.get(), b.get()), 0);
  cell_iset(kA, 1, a.get());
  cell_pset(kB, "x", a.get());
  cell_fset(kC, 0.5, a.get());
  EXPECT_EQ(cell_cmp(a.get(), b.get()), 3);  // one side empty: the sum of counts

  cell_iset(kA, 1, b.get());
  cell_pset(kB, "x", b.get());
  cell_fset(kC, 0.5, b.get());
  EXPECT_EQ(cell_cmp(a.get(), b.get()), 0);

  cell_iset(kD, 9, b.get());
  EXPECT_EQ(cell_cmp(a.get(), b.get()), 1);  // one more entry

  cell_pset(kB, "y", b.get());
  EXPECT_EQ(cell_cmp(a.get(), b.get()), 2);

  char text[] = "x";
  cell_pset_nocopy(kB, text, b.get());  // same text, other type
  EXPECT_EQ(cell_cmp(a.get(), b.get()), 2);
}

TEST(Cell, CopyIsDeep) {
  CellPtr a = make_cell();
  cell_pset(kA, "text", a.get());
  cell_iset(kB, 5, a.get());
  CellPtr b(cell_copy(a.get()));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(cell_cmp(a.get(), b.get()), 0);
  EXPECT_NE(cell_pget(kA, a.get()), cell_pget(kA, b.get()));
  cell_clear(a.get());
  EXPECT_STREQ(cell_pget(kA, b.get()), "text");
}

TEST(Cell, PrintFormat) {
  CellPtr c = make_cell();
  EXPECT_EQ(dump(c.get()), "\tcell [NULL]\n");
  char text[] = "b";
  cell_iset(kA, 3, c.get());
  cell_fset(kB, 1.5, c.get());
  cell_pset(kC, "a", c.get());
  cell_pset_nocopy(kD, text, c.get());
  EXPECT_EQ(dump(c.get()),
            "\tcell [\n"
            "\t\talpha (int) 3\n"
            "\t\tbeta (double) 1.500000\n"
            "\t\tgamma (string) \"a\"\n"
            "\t\tdelta (const string) \"b\"\n"
            "\t]\n");
}

// Enough keys to outgrow the header's own entries, set in a scrambled
// order, with removals whose entries are taken up again.
TEST(Cell, ManyKeysKeepOrderThroughRemovalsAndCopies) {
  static const char many[40][2] = {};
  CellPtr c = make_cell();
  for (int i = 0; i < 40; ++i) cell_iset(many[(i * 17) % 40], (i * 17) % 40, c.get());
  ASSERT_EQ(cell_get_num_keys(c.get()), 40);
  for (int n = 1; n <= 40; ++n) EXPECT_EQ(cell_get_key(c.get(), n), many[n - 1]) << n;
  for (int i = 0; i < 40; i += 3) cell_zap_key(many[i], c.get());
  for (int i = 0; i < 40; i += 6) cell_fset(many[i], 0.5 * i, c.get());  // absent: added as doubles
  for (int i = 0; i < 40; ++i) {
    const int expected_type = i % 6 == 0 ? ENTRY_DOUBLE : (i % 3 == 0 ? 0 : ENTRY_INT);
    EXPECT_EQ(cell_get_value_type(many[i], c.get()), expected_type) << i;
    if (expected_type == ENTRY_INT) {
      EXPECT_EQ(cell_iget(many[i], c.get()), i);
    } else if (expected_type == ENTRY_DOUBLE) {
      EXPECT_EQ(cell_fget(many[i], c.get()), 0.5 * i);
    }
  }
  cell* copy = cell_copy(c.get());
  EXPECT_EQ(cell_cmp(copy, c.get()), 0);
  EXPECT_EQ(dump(copy), dump(c.get()));
  cell_free(copy);
}

TEST(Cell, ShortAndLongOwnedStrings) {
  CellPtr c = make_cell();
  const std::string longer(100, 'x');
  cell_pset(kA, "short", c.get());
  cell_pset(kB, longer.c_str(), c.get());
  cell_pset(kC, "exactly15chars!", c.get());
  cell_pset(kD, "sixteen chars!!!", c.get());
  EXPECT_STREQ(cell_pget(kA, c.get()), "short");
  EXPECT_EQ(cell_pget(kB, c.get()), longer);
  EXPECT_STREQ(cell_pget(kC, c.get()), "exactly15chars!");
  EXPECT_STREQ(cell_pget(kD, c.get()), "sixteen chars!!!");
  // A value set from the cell's own string, short or long.
  cell_pset(kA, cell_pget(kA, c.get()) + 1, c.get());
  cell_pset(kB, cell_pget(kB, c.get()) + 1, c.get());
  EXPECT_STREQ(cell_pget(kA, c.get()), "hort");
  EXPECT_EQ(cell_pget(kB, c.get()), longer.substr(1));
  cell_pset(kB, cell_pget(kB, c.get()) + 95, c.get());  // short, out of the long one
  EXPECT_STREQ(cell_pget(kB, c.get()), "xxxx");
  // Short and long values replace each other.
  cell_pset(kA, longer.c_str(), c.get());
  cell_pset(kB, "s", c.get());
  EXPECT_EQ(cell_pget(kA, c.get()), longer);
  EXPECT_STREQ(cell_pget(kB, c.get()), "s");
  CellPtr copy(cell_copy(c.get()));
  EXPECT_EQ(cell_cmp(copy.get(), c.get()), 0);
  EXPECT_NE(cell_pget(kA, copy.get()), cell_pget(kA, c.get()));
}

// A cleared cell keeps its list's storage: it must read, print, copy and
// compare as an empty cell, and refill from scratch in another order.
TEST(Cell, ClearedCellReadsEmptyAndRefills) {
  static const char many[40][2] = {};
  const std::string longer(40, 'y');
  CellPtr c = make_cell();
  CellPtr empty = make_cell();
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 40; ++i) {
      const int k = (i * (7 + 10 * round)) % 40;
      if (k % 5 == 0)
        cell_pset(many[k], longer.c_str(), c.get());
      else if (k % 5 == 1)
        cell_pset(many[k], "short", c.get());
      else
        cell_iset(many[k], k + round, c.get());
    }
    ASSERT_EQ(cell_get_num_keys(c.get()), 40) << round;
    for (int n = 1; n <= 40; ++n) EXPECT_EQ(cell_get_key(c.get(), n), many[n - 1]) << n;
    EXPECT_EQ(cell_iget(many[7], c.get()), 7 + round);
    EXPECT_EQ(cell_pget(many[10], c.get()), longer);
    EXPECT_STREQ(cell_pget(many[11], c.get()), "short");

    cell_clear(c.get());
    EXPECT_EQ(cell_get_num_keys(c.get()), 0);
    EXPECT_EQ(cell_get_key(c.get(), 1), nullptr);
    EXPECT_EQ(cell_get_value_type(many[7], c.get()), 0);
    EXPECT_EQ(cell_pget(many[10], c.get()), nullptr);
    EXPECT_EQ(dump(c.get()), "\tcell [NULL]\n");
    EXPECT_EQ(cell_cmp(c.get(), empty.get()), 0);
    CellPtr copy(cell_copy(c.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(cell_get_num_keys(copy.get()), 0);
  }
  cell_iset(kA, 1, c.get());  // the one-entry path of a kept list
  EXPECT_EQ(cell_iget(kA, c.get()), 1);
  EXPECT_EQ(cell_get_num_keys(c.get()), 1);
}

// What a cleared cell keeps is bounded: a list grown past the bound goes.
TEST(Cell, ClearGivesUpALargeList) {
  static const char many[ENTRY_LIST_KEEP + 1][2] = {};
  CellPtr c = make_cell();
  for (const char* key : many) cell_iset(key, 1, c.get());
  cell_clear(c.get());
  EXPECT_EQ(c->entries, nullptr);
  for (int i = 0; i < ENTRY_LIST_KEEP; ++i) cell_iset(many[i], i, c.get());
  cell_clear(c.get());
  EXPECT_NE(c->entries, nullptr);
  EXPECT_EQ(cell_get_num_keys(c.get()), 0);
}

TEST(Cell, NullCellIsHarmless) {
  cell_iset(kA, 1, nullptr);
  cell_pset(kA, "x", nullptr);
  EXPECT_EQ(cell_iget(kA, nullptr), 0);
  EXPECT_EQ(cell_pget(kA, nullptr), nullptr);
  EXPECT_EQ(cell_get_key(nullptr, 1), nullptr);
  EXPECT_EQ(cell_get_num_keys(nullptr), 0);
  EXPECT_EQ(cell_copy(nullptr), nullptr);
  cell_free(nullptr);
}

}  // namespace

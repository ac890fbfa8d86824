// User exception dictionaries: the hash and the table-size rule, the loader
// on a fixture file (faulty lines, duplicates, codes), the heap form, and
// look-ups over a generated dictionary of a few thousand entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/except/exc_dict.h"
#include "front/except/exc_load.h"
#include "tests/global/appl/dict_test_engine.h"

namespace {

// Checks user dictionaries from the hash function up to look-ups over thousands of entries. A
// dictionary is built by exc_load into an engine's static data or by exc_build into a heap block;
// in both cases an ExcDictionary is bound to the result, through a view and a handle, before
// exc_lookup searches it. The last test also walks the chains directly with head and next, to
// check their order and that entries hang under their own hash value.
std::string fixture(const std::string& name) { return std::string(KVX_TEST_DATA_DIR) + "/" + name; }

// The expected values agree with reading the bytes as one big-endian number modulo n, zero bytes
// being appended while a non-zero number is still below n. "AB" is 0x4142 = 16706, and 16706 mod
// 1000 = 706. "\x01" with n = 300 grows from 1 to 256 to 65536, which leaves 136.
struct HashCase {
  const char* bytes;
  // Given explicitly because some cases contain zero bytes: strlen would count 0 for
  // "\x00\x00\x01" instead of 3.
  size_t length;
  uint32_t n;
  uint32_t hash;
};

TEST(ExcHash, MatchesWorkedValues) {
  // Worked by hand from the bit rules: whole bytes while h stays below n,
  // zero bytes past the end, single bits once h has no room for a byte.
  const HashCase cases[] = {
      {"A", 1, 10, 5},
      {"AB", 2, 1000, 706},
      {"ABC", 3, 100000, 76803},
      {"\x01", 1, 300, 136},
      {"\xff\x01", 2, 3, 1},
      {"\x01\x80", 2, 511, 192},
      {"\x01\xff\xff\xff\x81\x80", 6, 0x2000000, 33522048},
      {"\x00\x00\x01", 3, 7, 4},
      {"\x00", 1, 5, 0},  // h stays 0 once the string is exhausted
      {"New York", 8, 4, 3},
  };
  for (const HashCase& c : cases) EXPECT_EQ(exc_hash(c.bytes, c.length, c.n), c.hash) << c.bytes << " mod " << c.n;
}

TEST(ExcTableSize, SmallestPrimeBetweenTheBounds) {
  // Sizes for very small dictionaries need not be prime: 3 entries give 4 and 4 entries give 6.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {1, 1}, {2, 3}, {3, 4}, {4, 6}, {10, 13}, {100, 127}, {1000, 1259},
  };
  for (const auto& [entries, size] : cases) EXPECT_EQ(exc_table_size(entries), size) << entries;
}

// ---------------------------------------------------------------------------
// The loader.

class ExcLoad : public ::testing::Test {
 protected:
  // True only when the loader reports 1 and the dictionary accepts the data. The result is tested
  // first, so stad is not dereferenced after a failed load.
  bool load(const std::string& path) {
    int result = 0;
    SycStad* stad = m_engine.load(exc_load, path, 0, &result);
    return result == 1 && m_dictionary.bind(SycStaticDataView(m_engine.get(), SYC_STAD_EXEC, stad), stad->handle);
  }

  // Declared before the dictionary and so destroyed after it: the engine outlives the object bound
  // to the data it loaded.
  dict_test::Engine m_engine;
  ExcDictionary m_dictionary;
};

// Faulty lines are reported one by one and left out, but they do not make the load fail.
TEST_F(ExcLoad, FixtureEntriesAndMessages) {
  ASSERT_TRUE(load(fixture("userdic.txt"))) << m_engine.messages();
  const std::string path = fixture("userdic.txt");
  const char* const messages[] = {
      "EXCEPT: l'exception [New York] est un doublon, il est donc ignor\x82!\n",
      "EXCEPT: trop de mots (6) dans une exception pour:\n a b c d e f : [a##b##c##d##e##f], max mots: 5 mots\n",
      "EXCEPT: pas d'indicateur de fin de grapheme pour no colon on this line\n",
      "EXCEPT: pas de Code phonetique pour Jersey : (NOM)\n",
      "EXCEPT: nombre de mots diff\xe9rent pour two words : [a\"]\n",
  };
  for (const char* m : messages) EXPECT_TRUE(m_engine.said(m)) << m << "\n--\n" << m_engine.messages();
  EXPECT_TRUE(m_engine.said("EXCEPT: Fichier " + path + ", nb exceptions : 8\n")) << m_engine.messages();
  // The rejected six-word line does not count here; the longest accepted entry has five words.
  EXPECT_EQ(m_dictionary.max_words(), 5u);

  struct Lookup {
    const char* words;
    int case_flag;
    const char* code;  // null: not found
  };
  // The look-up does not fold case, so "Paris" misses where "paris" is found. The key is the whole
  // group of words: "New" alone does not match "New York".
  const Lookup lookups[] = {
      {"New York", 0, "[n\"y\"uu\"##y\"o\"r\"k\"] (ADJ NOM)"},  // the first of two lines
      {"paris", 0, "/i [p\"a\"r\"i\"]"},                       // stored in lower case
      {"paris", 1, "/i [p\"a\"r\"i\"]"},
      {"Paris", 0, nullptr},
      {"hello", 0, "[h\"e\"l\"o\"] (NOM)"},
      {"hello", 1, nullptr},  // only "/i" entries count with the case flag
      {"city", 0, "<town>"},
      {"door", 0, "<\x7f>"},  // an angle code that lost its closing bracket
      {"Hund Katze", 0, "[h\"u\"n\"t\"##k\"a\"ts\"@\"] (NN+ VB$)"},
      {"one two three four five", 0, "[a\"##b\"##c\"##d\"##e\"]"},
      {"New", 0, nullptr},
      {"a b c d e f", 0, nullptr},
      {"Jersey", 0, nullptr},
      {"two words", 0, nullptr},
      {"", 0, nullptr},
  };
  for (const Lookup& l : lookups) {
    const char* code = exc_lookup(m_dictionary, l.words, l.case_flag);
    if (l.code == nullptr) {
      EXPECT_EQ(code, nullptr) << l.words;
    } else {
      ASSERT_NE(code, nullptr) << l.words;
      EXPECT_STREQ(code, l.code) << l.words;
    }
  }
}

// The loader sizes its table by the rule tested above, where 3 entries also give 4.
TEST_F(ExcLoad, ThreeEntriesGiveATableOfFour) {
  ASSERT_TRUE(load(fixture("three.txt"))) << m_engine.messages();
  EXPECT_EQ(m_dictionary.table_size(), 4u);
  EXPECT_EQ(m_dictionary.max_words(), 1u);
  for (const char* w : {"one", "two", "three"}) EXPECT_NE(exc_lookup(m_dictionary, w, 0), nullptr) << w;
}

// An empty file is a success with a message, not an error: the dictionary binds and can be
// searched, and finds nothing.
TEST_F(ExcLoad, EmptyFileGivesAnEmptyDictionary) {
  ASSERT_TRUE(load(fixture("empty.txt"))) << m_engine.messages();
  EXPECT_TRUE(m_engine.said("EXCEPT: Fichier d'exceptions vide : " + fixture("empty.txt") + "\n"));
  EXPECT_EQ(m_dictionary.max_words(), 0u);
  EXPECT_EQ(exc_lookup(m_dictionary, "one", 0), nullptr);
}

TEST_F(ExcLoad, MissingFileFails) {
  EXPECT_FALSE(load(fixture("no_such_dictionary.txt")));
}

// A dictionary of one-word lines as short as a line can be still fits its
// string area.
TEST_F(ExcLoad, ShortestLinesFit) {
  dict_test::TempDir dir;
  std::string text;
  for (char c = 'a'; c <= 'z'; ++c) text += std::string(1, c) + ":[]\n";
  ASSERT_TRUE(load(dir.write("short.txt", text))) << m_engine.messages();
  EXPECT_STREQ(exc_lookup(m_dictionary, "q", 0), "[]");
}

TEST(ExcHeap, BuildsTheSameDictionaryInAHeapBlock) {
  dict_test::Engine engine;
  ExcHeapStore store;
  int32_t header = 0;
  ASSERT_EQ(exc_build(engine.get(), fixture("userdic.txt").c_str(), store, &header), 1);
  ExcDictionary dictionary;
  // Binding succeeds although the view's size is 0, unlike the views made from a whole file, which
  // carry their real length.
  ASSERT_TRUE(dictionary.bind(SycStadView{store.base(), 0}, header));
  EXPECT_STREQ(exc_lookup(dictionary, "city", 0), "<town>");
  EXPECT_EQ(dictionary.max_words(), 5u);
}

// ---------------------------------------------------------------------------
// Look-ups at scale.

TEST(ExcScale, EveryEntryFoundNoAbsentKeyAndSortedChains) {
  constexpr int kEntries = 3000;
  dict_test::TempDir dir;
  std::string text = "//iso8859-1\n";
  std::vector<std::string> keys;
  for (int i = 0; i < kEntries; ++i) {
    // 100003 is prime and larger than kEntries, so the numbers are all different and no line is
    // dropped as a duplicate.
    std::string words = "w" + std::to_string(i * 7919 % 100003);
    if (i % 3 == 1) words += " x" + std::to_string(i);
    if (i % 5 == 2) words += " y" + std::to_string(i) + " z";
    keys.push_back(words);
    // The code needs as many parts as the key has words, or the loader rejects the line. For i = 7
    // both conditions hold: the key is "w55433 x7 y7 z" and count is 4.
    const int count = 1 + (i % 3 == 1) + 2 * (i % 5 == 2);
    std::string code = "[a\"";
    for (int w = 1; w < count; ++w) code += "##b\"";
    text += words + " : " + code + "]\n";
  }
  dict_test::Engine engine;
  int result = 0;
  SycStad* stad = engine.load(exc_load, dir.write("big.txt", text), 0, &result);
  ASSERT_EQ(result, 1) << engine.messages();
  ExcDictionary dictionary;
  ASSERT_TRUE(dictionary.bind(SycStaticDataView(engine.get(), SYC_STAD_EXEC, stad), stad->handle));
  EXPECT_EQ(dictionary.table_size(), exc_table_size(kEntries));

  for (const std::string& k : keys) EXPECT_NE(exc_lookup(dictionary, k.c_str(), 0), nullptr) << k;
  for (int i = 0; i < kEntries; ++i) {
    // No key contains a q, so these are absent whatever i is, though many share their first
    // characters with real keys.
    const std::string absent = "w" + std::to_string(i) + "q";
    EXPECT_EQ(exc_lookup(dictionary, absent.c_str(), 0), nullptr) << absent;
  }
  size_t walked = 0;
  for (uint32_t h = 0; h < dictionary.table_size(); ++h) {
    std::string previous;
    // Entry 0 marks the end of a chain and an empty table slot, so it can't be a real entry.
    for (uint32_t e = dictionary.head(h); e != 0; e = dictionary.next(e), ++walked) {
      const std::string words = dictionary.words_of(e);
      // Strictly ascending order also rules out the same key twice in a chain.
      EXPECT_LT(previous, words) << "chain " << h;
      EXPECT_EQ(exc_hash(words.c_str(), words.size(), dictionary.table_size()), h) << words;
      previous = words;
    }
  }
  // With the hash check above, this shows that the chains hold as many entries as there were
  // lines, none lost and none added.
  EXPECT_EQ(walked, keys.size());
}

}  // namespace

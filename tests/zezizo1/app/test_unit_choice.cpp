// The access image, unit choice, look-up and fallback: the Part's cases
// on dictionaries written by the voice writer, the arithmetic of entries and
// the refusals on tables written byte by byte.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/zezizo1/app/access_fixture.h"
#include "tests/zezizo1/app/rule_fixture.h"
#include "tests/zezizo1/app/written_table.h"
#include "zezizo1/app/choix.h"

namespace {

using app_test::AccessFixture;
using app_test::RuleFixture;

// Phones of the default test table.
enum { SIL = 0, PAUSE = 1, A = 2, E = 3, I = 4, O = 5, U = 6, B = 7, C = 8, D = 9, X = 10, OU = 11, N = 12 };

// A chunk of phones with their work records.
class Chunk {
 public:
  // The array keeps plain pointers to works owned by the other vector. Each work has its own
  // allocation, so the pointers stay valid when that vector grows.
  explicit Chunk(const std::vector<int>& phones) {
    for (int p : phones) {
      m_works.push_back(std::make_unique<PhonemeWork>());
      m_array.push_back(ChunkPhone{p, m_works.back().get()});
    }
  }
  const std::vector<ChunkPhone>& array() const { return m_array; }
  // Index of the last phone, as the unit choice expects it, not the number of phones; it is -1 for
  // an empty chunk.
  int last() const { return static_cast<int>(m_array.size()) - 1; }
  PhonemeWork& work(int i) { return *m_works[static_cast<size_t>(i)]; }
  // Where units begin, as "position:length" pairs.
  std::string units() const {
    // Lengths of 2, 3, 0, 2 give "0:2 1:3 3:2": a position inside a longer unit has length 0 and
    // is skipped. The stream position tells whether a separating blank is needed.
    std::ostringstream s;
    for (size_t i = 0; i < m_works.size(); ++i)
      if (m_works[i]->unit_length > 0) s << (s.tellp() > 0 ? " " : "") << i << ":" << m_works[i]->unit_length;
    return s.str();
  }

 private:
  std::vector<std::unique_ptr<PhonemeWork>> m_works;
  std::vector<ChunkPhone> m_array;
};

namespace voicekit = kvx::voicekit;

// The Part's cases on dictionaries written by the voice writer.
struct ChoiceCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*build)(voicekit::Dictionary*);
  std::vector<const char*> chunk;
  const char* units;  // where units begin, "position:length"
};

// Neighbouring units share a phone: one of length n at position p ends on p + n - 1, where the
// next begins. In "0:2 1:3 3:2" the units cover phones 0-1, 1-3 and 3-4 of a five-phone chunk. In
// the last row x has no unit, so wildcards of length 2 stand at 1 and 2.
TEST(UnitChoice, OnWrittenDictionaries) {
  const ChoiceCase cases[] = {
      {"ThreeDiphones", [](voicekit::Dictionary* d) { app_test::add_diphones(d, {"sl", "a", "b"}); },
       {"sl", "a", "b", "sl"}, "0:2 1:2 2:2"},
      {"CryptoPolyphonePreferred",
       [](voicekit::Dictionary* d) {
         app_test::add_diphones(d, {"sl", "a", "b", "c"});
         app_test::add_polyphone(d, {"a", "b", "c"});
       },
       {"sl", "a", "b", "c", "sl"}, "0:2 1:3 3:2"},
      {"LongestCandidateAmongSeveral",
       [](voicekit::Dictionary* d) {
         // Both a-b-c and a-b-c-d fit at position 1. The four-phone unit is expected, which leaves
         // one diphone from 4 to 5.
         app_test::add_diphones(d, {"sl", "a", "b", "c", "d"});
         app_test::add_polyphone(d, {"a", "b", "c"});
         app_test::add_polyphone(d, {"a", "b", "c", "d"});
       },
       {"sl", "a", "b", "c", "d", "sl"}, "0:2 1:4 4:2"},
      {"WildcardsBridgeAPhoneWithoutUnits", [](voicekit::Dictionary* d) { app_test::add_diphones(d, {"sl", "a", "b"}); },
       {"sl", "a", "x", "sl"}, "0:2 1:2 2:2"},
  };
  for (const ChoiceCase& c : cases) {
    voicekit::Dictionary d = app_test::table_dictionary();
    c.build(&d);
    // The table is written from the dictionary as it stands, so the units have to be added before
    // this line.
    app_test::WrittenTable table(d);
    ASSERT_TRUE(table.ok()) << c.name << table.messages();
    std::vector<int> phones;
    // Labels are resolved in the same dictionary that was written, because the chunk must use its
    // phone numbers.
    for (const char* label : c.chunk) phones.push_back(app_test::table_phone(d, label));
    Chunk chunk(phones);
    EXPECT_EQ(unit_choose(table.engine(), table.image(), table.phones(), chunk.array(), chunk.last()), 1) << c.name;
    EXPECT_EQ(chunk.units(), c.units) << c.name;
  }
}

TEST(UnitChoice, UnitsCarryTheirPhonesAndOffsets) {
  voicekit::Dictionary d = app_test::table_dictionary();
  app_test::add_diphones(&d, {"sl", "a", "b"});
  app_test::WrittenTable table(d);
  ASSERT_TRUE(table.ok()) << table.messages();
  const int sl = app_test::table_phone(d, "sl");
  const int a = app_test::table_phone(d, "a");
  Chunk chunk({sl, a, app_test::table_phone(d, "x"), sl});
  // No unit was added for x, so a-x and x-sl can only be covered by wildcards, while sl-a is a
  // real diphone.
  ASSERT_EQ(unit_choose(table.engine(), table.image(), table.phones(), chunk.array(), chunk.last()), 1);
  // sl-a: the writer numbers the records of a part from 1 in unit order.
  const int unit = d.cell(sl, a) + 1;
  EXPECT_EQ(chunk.work(0).unit_part, 0);
  // Records are 2112 bytes apart and numbered from 1, so record k starts at (k - 1) * 2112. A
  // diphone has one offset per phone, and the second is the start of the following record.
  EXPECT_EQ(chunk.work(0).offsets[0], (unit - 1) * 2112);
  EXPECT_EQ(chunk.work(0).offsets[1], unit * 2112);
  EXPECT_EQ(chunk.work(0).unit_phones[0], sl);
  EXPECT_EQ(chunk.work(0).unit_phones[1], a);
  // The wildcards carry phone 255 and the first unit of the table
  // (silence-silence, the fallback that replaces them later).
  const PhonemeWork& wild = chunk.work(1);
  EXPECT_EQ(wild.unit_phones[0], APP_WILDCARD_PHONE);
  EXPECT_EQ(wild.unit_phones[1], APP_WILDCARD_PHONE);
  // The cell number counts from 0 and is multiplied as it is, which is the same offset as record
  // number minus one.
  EXPECT_EQ(wild.offsets[0], d.cell(sl, sl) * 2112);
  UnitRef fallback;
  ASSERT_TRUE(unit_fallback(table.image(), &fallback));
  EXPECT_EQ(fallback.offsets[0], wild.offsets[0]);
}

TEST(UnitChoice, DuplicatePolyphoneKeepsTheFirst) {
  voicekit::Dictionary d = app_test::table_dictionary();
  app_test::add_diphones(&d, {"sl", "a", "b", "c"});
  app_test::add_polyphone(&d, {"a", "b", "c"});
  app_test::add_polyphone(&d, {"a", "b", "c"});
  app_test::WrittenTable table(d);
  ASSERT_TRUE(table.ok()) << table.messages();
  // The repeated polyphone is reported, but the table is still usable, as the check above has
  // shown.
  EXPECT_TRUE(table.messages().find("l'unite est deja presente dans l'arbre d'acces") != std::string::npos);
  const int request[] = {app_test::table_phone(d, "a"), app_test::table_phone(d, "b"), app_test::table_phone(d, "c")};
  UnitRef unit;
  ASSERT_TRUE(unit_lookup(table.image(), request, 3, &unit));
  EXPECT_EQ(unit.length, 3);
  // Both polyphones have the same phones, so the offset is what tells them apart: it has to be
  // that of the first one added.
  EXPECT_EQ(unit.offsets[0], d.polyphones[0].first_unit * 2112);
}

TEST(UnitChoice, DictionaryOfUnitTypeOneHasNoUnits) {
  voicekit::Dictionary d = app_test::table_dictionary();
  app_test::add_diphones(&d, {"sl", "a"});
  app_test::WrittenTable table(d, "TRIPHONE");
  ASSERT_TRUE(table.ok()) << table.messages();
  const int sl = app_test::table_phone(d, "sl");
  Chunk chunk({sl, app_test::table_phone(d, "a"), sl});
  // The image itself loads, but there is no unit to choose, not even a fallback, so a chunk of
  // three phones fails.
  EXPECT_EQ(unit_choose(table.engine(), table.image(), table.phones(), chunk.array(), chunk.last()), 0);
  UnitRef unit;
  EXPECT_FALSE(unit_fallback(table.image(), &unit));
  // A single phone has no neighbour to join, so the choice succeeds without needing any unit.
  Chunk one({sl});
  EXPECT_EQ(unit_choose(table.engine(), table.image(), table.phones(), one.array(), one.last()), 1);
}

TEST(UnitChoice, LongRunOfWildcardsIsCovered) {
  // Forty-one missing diphones in a row cost 41 000, past a 16-bit cost.
  RuleFixture rules;
  AccessFixture table(N, false);
  // Silence-silence is the one unit in the table, so no pair of the chunk has a unit of its own.
  table.diphone(SIL, SIL, 1);
  ASSERT_EQ(table.build(rules.engine()), 1);
  Chunk long_chunk({SIL, A, E, A, E, A, E, A, E, A, E, A, E, A, E, A, E, A, E, A, E, A,
                    E, A, E, A, E, A, E, A, E, A, E, A, E, A, E, A, E, A, E, SIL});
  ASSERT_EQ(unit_choose(rules.engine(), table.image(), &rules.phones(), long_chunk.array(), long_chunk.last()), 1);
  // The 42 phones make 41 pairs; the last one starts at 40, so a length there shows that the path
  // reached the end.
  EXPECT_EQ(long_chunk.work(40).unit_length, 2);
}

// A look-up has two kinds of negative answer. A missing diphone returns false, while a longer
// request that matches no complete unit returns true with part -1. Callers have to test both the
// result and the part.
TEST(AccessImage, LookupAndFallback) {
  RuleFixture rules;
  AccessFixture table(N, false, DICOPHON_CRYPTO, 2);
  table.diphone(A, B, 5, 1);
  table.diphone(B, A, 6, 0);
  table.crypto({A, B, C, A}, 40, 1);
  ASSERT_EQ(table.build(rules.engine(), DICOPHON_HNM), 1);
  UnitRef unit;
  const int ab[] = {A, B};
  ASSERT_TRUE(unit_lookup(table.image(), ab, 2, &unit));
  EXPECT_EQ(unit.part, 1);
  // The fixture was given record 5, which starts at (5 - 1) * 12 = 48.
  EXPECT_EQ(unit.offsets[0], 4 * 12);  // harmonic-plus-noise stride
  EXPECT_EQ(unit.offsets[1], 5 * 12);
  const int abc[] = {A, B, C};  // a prefix of a-b-c-a only
  ASSERT_TRUE(unit_lookup(table.image(), abc, 3, &unit));
  EXPECT_EQ(unit.part, -1);
  const int abd[] = {A, B, D};
  ASSERT_TRUE(unit_lookup(table.image(), abd, 3, &unit));
  EXPECT_EQ(unit.part, -1);
  const int ca[] = {C, A};
  EXPECT_FALSE(unit_lookup(table.image(), ca, 2, &unit));
  // A request may hold -1, the value the unit motor leaves for an unknown label; it must be
  // refused and not used as an index.
  const int negative[] = {A, -1};
  EXPECT_FALSE(unit_lookup(table.image(), negative, 2, &unit));
  // With the first phone varying fastest, b-a sits at 7 + 2 * 12 = 31 and a-b at 2 + 7 * 12 = 86,
  // so b-a is met first although it was added second.
  ASSERT_TRUE(unit_fallback(table.image(), &unit));  // b-a comes before a-b: first phone fastest
  EXPECT_EQ(unit.offsets[0], 5 * 12);
}

// Extended entries hold the start offset itself, with no record number or stride, followed by the
// distances between junctions. They add up: 9000, then 9000 + 100 = 9100, then 9100 + 250 = 9350.
TEST(AccessImage, ExtendedEntriesChainTheirJunctions) {
  RuleFixture rules;
  AccessFixture table(N, true, DICOPHON_CRYPTO);
  table.diphone(A, B, 7000, 0, 300);
  table.crypto({A, B, C}, 9000, 0, {100, 250});
  ASSERT_EQ(table.build(rules.engine()), 1) << rules.messages();
  UnitRef unit;
  const int ab[] = {A, B};
  ASSERT_TRUE(unit_lookup(table.image(), ab, 2, &unit));
  EXPECT_EQ(unit.offsets[0], 7000);
  EXPECT_EQ(unit.offsets[1], 7300);
  const int abc[] = {A, B, C};
  ASSERT_TRUE(unit_lookup(table.image(), abc, 3, &unit));
  EXPECT_EQ(unit.offsets[0], 9000);
  EXPECT_EQ(unit.offsets[1], 9100);
  EXPECT_EQ(unit.offsets[2], 9350);
}

TEST(AccessImage, BrokenTablesAreRefused) {
  struct Broken {
    const char* name;
    // Applied to a table that already has one valid diphone, so the refusal comes from the damage
    // and not from an empty table.
    void (*spoil)(AccessFixture&);
    const char* message;
  };
  const Broken cases[] = {
      {"ShortAxm", [](AccessFixture& t) { t.axm().pop_back(); }, "taille de la table d'acces test.axm incorrecte"},
      {"PartOutOfRange", [](AccessFixture& t) { t.diphone(A, B, 1, 2); }, "partie 2 hors du dictionnaire"},
      {"CryptoPhoneOutOfRange", [](AccessFixture& t) { t.crypto({A, B, 40}, 1); }, "phoneme 40 hors du dictionnaire"},
      {"CryptoOfOnePhone", [](AccessFixture& t) { t.crypto({A}, 1); }, "de moins de deux phonemes"},
  };
  for (const Broken& c : cases) {
    // New fixtures for each row keep an earlier row's message from satisfying a later check.
    RuleFixture rules;
    // Two parts are declared, numbered 0 and 1, which makes part 2 the first number out of range.
    AccessFixture table(N, false, DICOPHON_CRYPTO, 2);
    table.diphone(SIL, SIL, 1);
    c.spoil(table);
    EXPECT_EQ(table.build(rules.engine()), 0) << c.name;
    EXPECT_TRUE(rules.said(c.message)) << c.name << rules.messages();
    EXPECT_TRUE(rules.said("zezizo1/app/dic_app")) << c.name;
  }
}

}  // namespace

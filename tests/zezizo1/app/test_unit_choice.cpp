// The access image, unit choice, look-up and fallback.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/zezizo1/app/access_fixture.h"
#include "tests/zezizo1/app/rule_fixture.h"
#include "zezizo1/app/choix.h"

namespace {

using app_test::AccessFixture;
using app_test::RuleFixture;

// Phones of the default test table.
enum { SIL = 0, PAUSE = 1, A = 2, E = 3, I = 4, O = 5, U = 6, B = 7, C = 8, D = 9, X = 10, OU = 11, N = 12 };

// A chunk of phones with their work records.
class Chunk {
 public:
  explicit Chunk(std::initializer_list<int> phones) {
    for (int p : phones) {
      m_works.push_back(std::make_unique<PhonemeWork>());
      m_array.push_back(ChunkPhone{p, m_works.back().get()});
    }
  }
  const std::vector<ChunkPhone>& array() const { return m_array; }
  int last() const { return static_cast<int>(m_array.size()) - 1; }
  PhonemeWork& work(int i) { return *m_works[static_cast<size_t>(i)]; }
  // Where units begin, as "position:length" pairs.
  std::string units() const {
    std::ostringstream s;
    for (size_t i = 0; i < m_works.size(); ++i)
      if (m_works[i]->unit_length > 0) s << (s.tellp() > 0 ? " " : "") << i << ":" << m_works[i]->unit_length;
    return s.str();
  }

 private:
  std::vector<std::unique_ptr<PhonemeWork>> m_works;
  std::vector<ChunkPhone> m_array;
};

// All diphones among the given phones, unit numbers counted from 1.
void all_diphones(AccessFixture& a, std::initializer_list<int> phones) {
  int unit = 1;
  for (int x : phones)
    for (int y : phones) a.diphone(x, y, unit++);
}

struct ChoiceCase {
  const char* name;
  std::initializer_list<int> chunk;
  const char* units;  // "" when the choice fails
};

TEST(UnitChoice, Table) {
  RuleFixture rules;
  const DicophonPhones& phones = rules.phones();
  AccessFixture table(N, false, 2);
  all_diphones(table, {SIL, A, B, C, E});
  table.crypto({A, B, C}, 200);
  ASSERT_EQ(table.build(rules.engine()), 1) << rules.messages();

  const ChoiceCase cases[] = {
      {"ThreeDiphones", {SIL, A, B, SIL}, "0:2 1:2 2:2"},
      {"CryptoPolyphonePreferred", {SIL, A, B, C, SIL}, "0:2 1:3 3:2"},
      {"WildcardBridgesMissingDiphone", {SIL, A, X, SIL}, "0:2 1:2 2:2"},
      {"OnePhone", {SIL}, ""},
  };
  for (const ChoiceCase& c : cases) {
    Chunk chunk(c.chunk);
    EXPECT_EQ(unit_choose(rules.engine(), table.image(), &phones, chunk.array(), chunk.last()), 1) << c.name;
    EXPECT_EQ(chunk.units(), c.units) << c.name;
  }
}

TEST(UnitChoice, WildcardUnitCarriesPhone255AndTheFallbackUnit) {
  RuleFixture rules;
  AccessFixture table(N, false);
  all_diphones(table, {SIL, A, B});
  ASSERT_EQ(table.build(rules.engine()), 1);
  Chunk chunk({SIL, A, X, SIL});
  ASSERT_EQ(unit_choose(rules.engine(), table.image(), &rules.phones(), chunk.array(), chunk.last()), 1);
  const PhonemeWork& wild = chunk.work(1);
  EXPECT_EQ(wild.unit_phones[0], APP_WILDCARD_PHONE);
  EXPECT_EQ(wild.unit_phones[1], APP_WILDCARD_PHONE);
  // The first non-empty cell is silence-silence, unit 1.
  EXPECT_EQ(wild.offsets[0], 0);
  EXPECT_EQ(wild.offsets[1], 2112);
  // Silence-a is unit 2: its offsets follow from its number.
  EXPECT_EQ(chunk.work(0).offsets[0], 2112);
  EXPECT_EQ(chunk.work(0).unit_phones[1], A);
}

TEST(UnitChoice, LongRunOfWildcardsIsCovered) {
  // Forty-one missing diphones in a row cost 41 000, past a 16-bit cost.
  RuleFixture rules;
  AccessFixture table(N, false);
  table.diphone(SIL, SIL, 1);
  ASSERT_EQ(table.build(rules.engine()), 1);
  Chunk long_chunk({SIL, A, E, A, E, A, E, A, E, A, E, A, E, A, E, A, E, A, E, A, E, A,
                    E, A, E, A, E, A, E, A, E, A, E, A, E, A, E, A, E, A, E, SIL});
  ASSERT_EQ(unit_choose(rules.engine(), table.image(), &rules.phones(), long_chunk.array(), long_chunk.last()), 1);
  EXPECT_EQ(long_chunk.work(40).unit_length, 2);
}

TEST(UnitChoice, TableOfUnitTypeOneHasNoUnits) {
  RuleFixture rules;
  AccessFixture table(N, false, DICOPHON_TRIPHONE);
  all_diphones(table, {SIL, A});
  ASSERT_EQ(table.build(rules.engine()), 1);
  Chunk chunk({SIL, A, SIL});
  EXPECT_EQ(unit_choose(rules.engine(), table.image(), &rules.phones(), chunk.array(), chunk.last()), 0);
  UnitRef unit;
  EXPECT_FALSE(unit_fallback(table.image(), &unit));
}

TEST(AccessImage, DuplicateUnitKeepsTheFirst) {
  RuleFixture rules;
  AccessFixture table(N, false, DICOPHON_CRYPTO);
  all_diphones(table, {SIL, A, B, C});
  table.crypto({A, B, C}, 300);
  table.crypto({A, B, C}, 301);
  ASSERT_EQ(table.build(rules.engine()), 1);
  EXPECT_TRUE(rules.said("l'unite est deja presente dans l'arbre d'acces"));
  const int request[] = {A, B, C};
  UnitRef unit;
  ASSERT_TRUE(unit_lookup(table.image(), request, 3, &unit));
  EXPECT_EQ(unit.length, 3);
  EXPECT_EQ(unit.offsets[0], 299 * 2112);
  EXPECT_EQ(unit.offsets[2], 301 * 2112);
}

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
  const int negative[] = {A, -1};
  EXPECT_FALSE(unit_lookup(table.image(), negative, 2, &unit));
  ASSERT_TRUE(unit_fallback(table.image(), &unit));  // b-a comes before a-b: first phone fastest
  EXPECT_EQ(unit.offsets[0], 5 * 12);
}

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
    RuleFixture rules;
    AccessFixture table(N, false, DICOPHON_CRYPTO, 2);
    table.diphone(SIL, SIL, 1);
    c.spoil(table);
    EXPECT_EQ(table.build(rules.engine()), 0) << c.name;
    EXPECT_TRUE(rules.said(c.message)) << c.name << rules.messages();
    EXPECT_TRUE(rules.said("zezizo1/app/dic_app")) << c.name;
  }
}

}  // namespace

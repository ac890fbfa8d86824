// The lexicon lookup and the analyses of one word, on a set built with the
// test lexicon (data/lexicon_test.txt) and the project's paradigms: the
// special words, both case passes, yo written as e, endings that make yo,
// the manual-stress filter, stems across a block boundary and the full
// block index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/volgrin/volgrin_lexicon_fixture.h"
#include "volgrin/volgrin_analysis.h"

namespace {

using namespace volgrin_test;

class VolgrinLookup : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_channel.ok()) << m_channel.log(); }
  const VolgrinWordInfo& info(int w) const { return m_channel.canal()->WordInfo[static_cast<size_t>(w)]; }
  LexiconChannel m_channel;
};

TEST_F(VolgrinLookup, WordsAndTheirFirstAnalysis) {
  struct Case {
    const char* word;
    int result;
    int analyses;  // -1: at least one
    int pos;
    int form;
    int stress;
    int yo;
  };
  const Case cases[] = {
      {"123", 1, 1, 12, -1, -1, -1},
      {"12-15", 0, 1, 12, -1, -1, -1},
      {"-", 1, 0, -1, -1, -1, -1},
      {"", 1, 0, -1, -1, -1, -1},
      {"\u0441\u0442\u043E\u043B", 1, 2, 1, 1, 1, 0},        // nominative and accusative, the empty ending
      {"\u041C\u043E\u0441\u043A\u0432\u0430", 1, 1, 1, 1, 2, 0},     // known in the lower-case pass
      {"\u0438", 1, 1, 9, 0, 0, 0},          // one letter: the empty ending only
      {"\u0435\u0449\u0435", 1, 1, 10, 0, 2, 3},       // yo of the dictionary's stem
      {"\u043E\u0445", 1, 1, 8, 0, 0, 0},         // a stem without data
      {"\u0436\u0435\u043B\u0442", 1, 1, 3, 6, 0, 2},       // code 25
      {"\u0437\u043D\u0430", 1, 1, 7, 108, 0, 0},      // code 77
      {"\u043A\u043E\u043D\u0435\u043C", 1, 1, 1, 6, 2, 4},      // stressed instrumental ending: konyom
      {"\u043A\u0440\u0430\u0435\u0432", 1, 1, 2, 2, 2, 4},      // krayov
      {"\u0432\u0440\u0435\u043C\u0435\u043D", 1, 1, 2, 2, 2, 5},     // vremyon
      {"\u0432\u0435\u0440\u043D\u0435\u0448\u044C", 1, 1, 6, 3, 2, 5},    // vernyosh'
      {"\u0432\u0435\u0440\u043D\u0435\u0448\u044C\u0441\u044F", 1, 1, 6, 3, 2, 5},  // the particle is cut before matching
      {"\u0440\u0435\u0448\u0435\u043D\u043D\u044B\u0439", 1, -1, 7, 79, 2, 4}, // reshyonnyj
      {"\u0447\u0438\u0442\u0430\u044E", 1, 1, 6, 2, 2, 0},      // the stem's stress
      {"\u043D\u043E\u0432\u0435\u0435", 1, 1, 5, 1, 2, 0},
      {"\u043D\u0435\u0438\u0437\u0432\u0435\u0441\u0442\u043D\u043E\u0435", 0, 0, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    m_channel.SetWords({c.word});
    EXPECT_EQ(m_channel.Lookup(1), c.result) << c.word;
    const VolgrinWordInfo& i = info(1);
    if (c.analyses >= 0) {
      EXPECT_EQ(i.NbAna, c.analyses) << c.word;
    } else {
      EXPECT_GE(i.NbAna, 1) << c.word;
    }
    if (i.NbAna == 0 || c.pos < 0) continue;
    EXPECT_EQ(i.Ana[1].Pos, c.pos) << c.word;
    if (c.form >= 0) {
      EXPECT_EQ(i.Ana[1].Form, c.form) << c.word;
    }
    if (c.stress >= 0) {
      EXPECT_EQ(i.Ana[1].Stress1, c.stress) << c.word;
    }
    if (c.yo >= 0) {
      EXPECT_EQ(i.Ana[1].YoPos, c.yo) << c.word;
    }
  }
}

TEST_F(VolgrinLookup, CodesGivenDirectlyAndTheStemsGender) {
  m_channel.SetWords({"\u0441\u0438\u0440\u043E\u0442", "\u043C\u0430\u043C\u0430"});
  m_channel.Lookup(1);
  ASSERT_EQ(info(1).NbAna, 1);
  EXPECT_EQ(info(1).Ana[1].Pos, 1);
  EXPECT_EQ(info(1).Ana[1].Form, 2);
  EXPECT_EQ(info(1).Ana[1].Gram, 7) << "code 101";
  m_channel.Lookup(2);
  ASSERT_GE(info(2).NbAna, 1);
  EXPECT_EQ(info(2).Ana[1].Gram, 5) << "a feminine animate noun";
}

TEST_F(VolgrinLookup, ManualStressKeepsTheAnalysesItFits) {
  m_channel.SetWords({"\u0433\u043E\u0440\u043E\u0434\u0430"});
  m_channel.Lookup(1);
  EXPECT_EQ(info(1).NbAna, 4) << "genitive, second genitive, nominative and accusative plural";
  m_channel.canal()->WordStress[3 + 1] = 1;  // go<roda
  m_channel.Lookup(1);
  ASSERT_EQ(info(1).NbAna, 2);
  EXPECT_EQ(info(1).Ana[1].Stress1, 1);
  m_channel.canal()->WordStress[3 + 1] = 3;  // goroda<
  m_channel.Lookup(1);
  ASSERT_EQ(info(1).NbAna, 2);
  EXPECT_EQ(info(1).Ana[1].Pos, 2);
  m_channel.SetWords({"\u0441\u0442\u043E\u043B\u0430"});
  m_channel.canal()->WordStress[3 + 1] = 1;  // sto<la: no analysis fits
  EXPECT_EQ(m_channel.Lookup(1), 0);
}

TEST_F(VolgrinLookup, TheChoiceMarksTheWords) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> marked;
  };
  const std::vector<Case> cases = {
      {{"\u0441\u0442\u043E\u043B\u0430"}, {"\u0441\u0442\u043E\u043B\u0430<"}},            // two analyses, one stress: not scored
      {{"\u043C\u043E\u0441\u043A\u0432\u0430"}, {"\u041C\u043E\u0441\u043A\u0432\u0430<"}},          // the written stem comes back
      {{"\u043A\u043E\u043D\u0435\u043C"}, {"\u043A\u043E\u043D\u0451<\u043C"}},
      {{"\u0435\u0449\u0435"}, {"\u0435\u0449\u0451<"}},
      {{"\u0447\u0442\u043E"}, {"\u0448\u0442\u043E<"}},                // the transfer list before the lexicon
      {{"\u0427\u0442\u043E"}, {"\u0448\u0442\u043E<"}},
      {{"\u043F\u043E\u0442\u043E\u043C\u0443", "\u0447\u0442\u043E"}, {"\u043F\u043E\u0442\u043E\u043C\u0443<", "\u0448\u0442\u043E"}},
      {{"\u0447\u0438\u0442\u0430\u044E", "123"}, {"\u0447\u0438\u0442\u0430<\u044E", "123"}},
      {{"\u043D\u0435\u0438\u0437\u0432\u0435\u0441\u0442\u043D\u043E\u0435"}, {"\u043D\u0435\u0438\u0437\u0432\u0435\u0441\u0442\u043D\u043E\u0435"}},
  };
  for (const Case& c : cases) {
    m_channel.SetWords(c.words);
    for (int w = 1; w <= static_cast<int>(c.words.size()); ++w) m_channel.Lookup(w);
    volgrin_choose(m_channel.canal());
    for (size_t w = 0; w < c.words.size(); ++w) EXPECT_EQ(m_channel.Word(static_cast<int>(w + 1)), c.marked[w]);
  }
}

TEST_F(VolgrinLookup, UnknownWordsTakeTheMiddleVowel) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\u0431\u0430\u0440\u0430\u0431\u0430\u043D", "\u0431\u0430\u0440\u0430<\u0431\u0430\u043D"}, {"\u0442\u0435\u043B\u0435\u0444\u043E\u043D\u0430", "\u0442\u0435\u043B\u0435<\u0444\u043E\u043D\u0430"}, {"\u043A\u043E\u0442", "\u043A\u043E<\u0442"}, {"\u0431\u0437\u0437", "\u0431\u0437\u0437"}};
  for (const auto& [word, marked] : cases) {
    m_channel.SetWords({word});
    volgrin_unknown_stress(m_channel.canal(), 1);
    EXPECT_EQ(m_channel.Word(1), marked);
  }
  // A full word slot takes no mark.
  m_channel.SetWords({std::string(49, 'x') + "\u0430" + std::string(49, 'x')});
  volgrin_unknown_stress(m_channel.canal(), 1);
  EXPECT_EQ(std::strlen(volgrin_word(m_channel.canal(), 1)), 99u);
}

TEST(VolgrinMatchEntry, AlternativesAndTheEmptyEnding) {
  struct Case {
    const char* entry;
    const char* ending;
    const char* result;
  };
  const Case cases[] = {
      {"\xA0/<\xEB", "\xEB", "<\xEB"},  // a/<y and y
      {"\xA0/<\xEB", "\xA0", "\xA0"},
      {"#", "", "#"},
      {"#", "\xA0", ""},
      {"\xAE\xAC/\xA5\xAC/<\xAE\xA9", "\xAE\xA9", "<\xAE\xA9"},  // om/em/<oj
      {"<\xA0\xAC\xA8", "\xA0\xAC\xA8", "<\xA0\xAC\xA8"},
  };
  for (const Case& c : cases) {
    uint8_t entry[64] = {static_cast<uint8_t>(std::strlen(c.entry))};
    std::memcpy(entry + 1, c.entry, entry[0]);
    uint8_t out[64];
    volgrin_match_entry(out, entry, c.ending);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), c.result) << c.entry;
  }
}

// Stems of three letters, all of one kind, take 10 bytes of a block each:
// 1638 fill a block. Two equal stems end block 0 and two more begin
// block 1; the index key of block 0 is that stem.
TEST(VolgrinLookupBlocks, AStemEqualToABlockKeyIsSearchedInTheNextBlock) {
  std::string lexicon;
  const char* const letters[] = {"\u0431", "\u0432", "\u0433", "\u0434", "\u0436", "\u0437", "\u043A", "\u043B", "\u043C", "\u043D", "\u043F", "\u0440", "\u0441", "\u0442", "\u0444", "\u0445",
                                 "\u0446", "\u0447", "\u0448", "\u0449", "\u0430", "\u0435", "\u0438", "\u043E", "\u0443", "\u044B", "\u044D", "\u044E", "\u044F", "\u0439", "\u044C", "\u044A"};
  int filler = 0;
  for (const char* a : {"\u0430", "\u0431"}) {
    for (const char* b : letters) {
      for (const char* c : letters) {
        if (filler == 1636) break;
        lexicon += std::string(a) + b + c + " inv\n";
        ++filler;
      }
    }
  }
  for (int i = 0; i < 4; ++i) lexicon += "\u0432\u0432\u0432 inv\n";
  LexiconChannel channel(lexicon);
  ASSERT_TRUE(channel.ok()) << channel.log();
  Canal* canal = channel.canal();
  EXPECT_EQ(canal->DictIndexCount, 1);
  ASSERT_EQ(volgrin_find_stem(canal, cp866("\u0432\u0432\u0432").c_str()), 1);
  ASSERT_EQ(canal->StemCount, 4);
  int in_second = 0;
  for (int k = 1; k <= canal->StemCount; ++k) in_second += canal->StemBlock[k];
  EXPECT_EQ(in_second, 2);
  EXPECT_EQ(volgrin_find_stem(canal, cp866("\u0430\u0432\u044F").c_str()), 1);
  EXPECT_EQ(volgrin_find_stem(canal, cp866("\u0432\u0432\u0430").c_str()), 0);
}

// 80 blocks: 79 index entries and the end record; one block more is
// refused by the build.
TEST(VolgrinLookupBlocks, AFullIndex) {
  std::string lexicon;
  const char* const letters[] = {"\u0430", "\u0431", "\u0432", "\u0433", "\u0434", "\u0435", "\u0436", "\u0437", "\u0438", "\u0439", "\u043A", "\u043B", "\u043C", "\u043D", "\u043E", "\u043F"};
  auto stem = [&](int i) {
    std::string text;
    for (int shift = 16; shift >= 0; shift -= 4) text += letters[(i >> shift) & 15];
    return text;
  };
  auto stems = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += stem(i) + " inv\n";
    return text;
  };
  // Five letters: 12 bytes a record, 1365 records a block.
  LexiconChannel channel(stems(80 * 1365));
  ASSERT_TRUE(channel.ok()) << channel.log();
  EXPECT_EQ(channel.canal()->DictIndexCount, 79);
  EXPECT_EQ(volgrin_find_stem(channel.canal(), cp866(stem(80 * 1365 - 1)).c_str()), 1);
  EXPECT_EQ(volgrin_find_stem(channel.canal(), cp866(stem(1365)).c_str()), 1);
  kvx::test::TempDir dir;
  std::string error;
  EXPECT_EQ(BuildSet(dir, stems(80 * 1365 + 1), &error), "");
  EXPECT_NE(error.find("more than 80 blocks"), std::string::npos) << error;
}

}  // namespace

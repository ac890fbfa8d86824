// prosodial's reading of SYC_PRO payloads into phones and words, and the
// syllables of a word: the codes and their marks, the voice options, the
// boundaries around pauses, the rejected payloads and the repairs.
#include <gtest/gtest.h>

#include "tests/seilune/prosodes/sundial/prs_bench.h"

namespace {

using prs_test::Bench;
using prs_test::Options;

struct WordCase {
  const char* name;
  Options options;
  const char* text;
  const char* phones;  // the table after the phrase's opening boundary
};

TEST(PrsReadWord, TextsGiveTheirPhones) {
  const WordCase cases[] = {
      {"two-letter codes", {}, "BON\"JOU\"R", "B ON J OU R"},
      {"lengthened", {}, "AL\"", "A"},
      {"wa read as oi", {.waToOi = true}, "WA", "OI"},
      {"wa before a two-letter code", {.waToOi = true}, "WAN\"", "W AN"},
      {"wa kept without the option", {}, "WA", "W A"},
      {"doubled voiceless reduced", {.reduceVoicelessDoubles = true}, "APPA", "A P A"},
      {"doubled at the end kept", {.reduceVoicelessDoubles = true}, "APP", "A P P"},
      {"doubled kept without the option", {}, "APPA", "A P P A"},
      {"no vowel repaired", {}, "KS", "K S EU"},
      {"final schwa of a word without vowel", {}, "KSE", "K S EU"},
      {"part separator", {}, "PA/RI", "P A R I"},
      {"unknown code", {}, "AX", "A |"},
  };
  for (const WordCase& c : cases) {
    Bench b(c.options);
    ASSERT_TRUE(b.Word(c.text)) << c.name;
    EXPECT_EQ(b.Phones(1), c.phones) << c.name;
  }
}

TEST(PrsReadWord, MarksOfThePhones) {
  Bench b;
  ASSERT_TRUE(b.Word("AL\"X"));
  EXPECT_EQ(b.c().phones[1].flags, phoneme_table[PRS_A].flags | PRS_LENGTHENED);
  EXPECT_EQ(b.c().phones[2].flags, PRS_CONSONANT);  // the unknown code
  EXPECT_TRUE(b.engine().said("phoneme INCONNU 'X '"));
  Bench noVowel;
  ASSERT_TRUE(noVowel.Word("KS"));
  EXPECT_TRUE(noVowel.engine().said("Mot sans voyelle detecte dans prosodeur: K S EU"));
  Bench split;
  ASSERT_TRUE(split.Word("PA/RI"));
  EXPECT_EQ(split.c().words[0].partFlag, 1);
}

TEST(PrsReadWord, PausesGiveBoundariesAndSilences) {
  Bench b;
  ASSERT_TRUE(b.Word("A", 5, 500));
  ASSERT_TRUE(b.Word("BA", 5, 2));
  ASSERT_TRUE(b.Word("LA", 5, 0));
  // | A | PA, then the next word starts with the boundary after the pause.
  EXPECT_EQ(b.Phones(), "| A | PA | B A | L A");
  const PrsWord& first = b.c().words[0];
  EXPECT_EQ(first.lastPhone, 2);
  EXPECT_EQ(first.pause, 500);
  const PrsWord& second = b.c().words[1];
  EXPECT_EQ(second.firstPhone, 4);
  EXPECT_EQ(second.lastPhone, 7);
  EXPECT_EQ(second.pause, 0);  // pause 2: a boundary without silence
  EXPECT_EQ(b.c().words[2].firstPhone, 8);
}

TEST(PrsReadWord, MarkersAddTheirBoundaries) {
  Bench after45;
  ASSERT_TRUE(after45.Word("A", 45));
  ASSERT_TRUE(after45.Word("BA", 5));
  EXPECT_EQ(after45.Phones(), "| A | B A");
  Bench marker80;
  ASSERT_TRUE(marker80.Word("BA", 80, 0));
  EXPECT_EQ(marker80.Phones(), "| | B A");
  EXPECT_EQ(marker80.c().words[0].marker, 39);
  Bench afterSchwa;
  ASSERT_TRUE(afterSchwa.Word("BAKE"));
  ASSERT_TRUE(afterSchwa.Word("A"));
  EXPECT_EQ(afterSchwa.Phones(), "| B A K E | A");
}

TEST(PrsReadWord, BadPayloadsAreRejected) {
  struct Bad {
    int marker, pause;
    const char* text;
    const char* said;
  };
  const Bad cases[] = {
      {5, 1001, "A", "(longueur de pause) : A,5,1001"},
      {78, 0, "A", "(marqueur prosodique) : A,78,0"},
      {-2, 0, "A", "(marqueur prosodique) : A,-2,0"},
      {5, 0, "", ""},
  };
  for (const Bad& c : cases) {
    Bench b;
    EXPECT_FALSE(b.Word(c.text, c.marker, c.pause)) << c.said;
    EXPECT_EQ(b.c().lastWord, -1);
    EXPECT_TRUE(b.engine().said(c.said)) << b.engine().messages();
  }
}

TEST(PrsReadWord, AFullTableKeepsItsLastSlots) {
  Bench b;
  const std::string long_word(80, 'A');
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(b.Word(long_word));
  // Past the end the last slots are reused, the third from the end as EU.
  EXPECT_LE(b.c().lastPhone, PRS_PHONES - 1);
  EXPECT_EQ(b.c().phones[PRS_PHONES - 3].phoneme, PRS_EU);
  EXPECT_TRUE(b.engine().said("debordement du tableau"));
}

struct SyllableCase {
  const char* text;
  std::vector<int> syllables;  // of the word's phones
  int last;
};

TEST(PrsSyllabify, ConsonantsSplitBetweenVowels) {
  const SyllableCase cases[] = {
      {"PARTI", {0, 0, 0, 1, 1}, 1},
      {"TABLE", {0, 0, 0, 0, 0}, 0},
      {"AI\"KSTRA", {0, 0, 0, 1, 1, 1}, 1},
      {"ABRI", {0, 1, 1, 1}, 1},    // plosive and liquid go together
      {"ARLI", {0, 0, 1, 1}, 1},    // two liquids split
      {"AKYA", {0, 1, 1, 1}, 1},    // a glide goes with its consonant
      {"APSTA", {0, 0, 0, 1, 1}, 1},  // three: split after two
      {"APLA", {0, 1, 1, 1}, 1},
      {"SAMEDI", {0, 0, 0, 0, 1, 1}, 1},  // a schwa ends its syllable
      {"PAPILLON\"", {0, 0, 1, 1, 1, 2, 2}, 2},  // two L split after one
  };
  for (const SyllableCase& c : cases) {
    Bench b;
    ASSERT_TRUE(b.Word(c.text)) << c.text;
    const PrsWord& w = b.c().words[0];
    EXPECT_EQ(PrsSyllabify(b.c(), w.firstPhone, w.lastPhone), c.last) << c.text;
    std::vector<int> got;
    for (int i = w.firstPhone; i <= w.lastPhone; ++i) got.push_back(b.c().phones[static_cast<size_t>(i)].syllable);
    EXPECT_EQ(got, c.syllables) << c.text;
  }
}

TEST(PrsSyllabify, ClustersAreMarked) {
  Bench b;
  ASSERT_TRUE(b.Word("TABLE"));
  const PrsWord& w = b.c().words[0];
  PrsSyllabify(b.c(), w.firstPhone, w.lastPhone);
  for (int i = 3; i <= 5; ++i) EXPECT_EQ(b.c().phones[static_cast<size_t>(i)].flags & 0x1800u, 0x1800u) << i;
  EXPECT_EQ(b.c().phones[1].flags & 0x1800u, 0u);
  Bench two;
  ASSERT_TRUE(two.Word("PARTI"));
  PrsSyllabify(two.c(), two.c().words[0].firstPhone, two.c().words[0].lastPhone);
  EXPECT_EQ(two.c().phones[3].flags & 0x1800u, static_cast<uint32_t>(PRS_CLUSTER));
  EXPECT_EQ(two.c().phones[4].flags & 0x1800u, static_cast<uint32_t>(PRS_CLUSTER));
}

}  // namespace

// The category rules of bgra (on words as the classifier gives them:
// lower case, accents transliterated), one row per rule: the singular and masculine
// forms, the derivational endings, the guess by suffix and both passes of
// the context rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cariotta/gramm/bgra.h"
#include "cariotta/gramm/bgra_spelling.h"

namespace {

struct Form {
  const char* word;
  const char* expected;
};

TEST(BgraRules, SingularOneRowPerEnding) {
  // The function does more than drop the s: a feminine plural goes on to the masculine, as in
  // "casas" to "caso" and "leoas" to "lea~o". A word without a plural ending, such as "casa", is
  // left alone, feminine or not.
  const Form cases[] = {
      {"irma~os", "irma~o"}, {"irma~s", "irma~"},  {"limo~es", "lima~o"}, {"jornais", "jornal"},
      {"pa~es", "pa~o"},     {"ama'veis", "ama'vel"}, {"pape'is", "papel"},  {"anzo'is", "anzol"},
      {"azuis", "azul"},     {"atuns", "atum"},    {"jardins", "jardim"}, {"homens", "homem"},
      {"clans", "clam"},     {"bons", "bom"},      {"fa'ceis", "fa'cil"}, {"barris", "barril"},
      {"flores", "flor"},    {"senhoras", "senhora"}, {"here'ias", "hereu"}, {"leoas", "lea~o"},
      {"leonas", "lea~o"}, {"marquesas", "marque^s"}, {"algumas", "algum"}, {"casas", "caso"},
      {"livros", "livro"},   {"casa", "casa"},
  };
  for (const Form& c : cases) {
    char out[BGRA_KEY_SIZE];
    bgra_singular(c.word, out, sizeof out);
    EXPECT_STREQ(out, c.expected) << c.word;
  }
}

TEST(BgraRules, MasculineOneRowPerEnding) {
  // The special endings must win over the plain change of a to o, which would turn "senhora" into
  // "senhoro" and "uma" into "umo". A word with no listed ending is copied unchanged.
  const Form cases[] = {
      {"leitona", "leita~o"}, {"irma~", "irma~o"}, {"senhora", "senhor"}, {"leoa", "lea~o"},
      {"marquesa", "marque^s"}, {"he'bre'ia", "he'breu"}, {"uma", "um"}, {"bonita", "bonito"},
      {"papel", "papel"},
  };
  for (const Form& c : cases) {
    char out[BGRA_KEY_SIZE];
    bgra_masculine(c.word, out, sizeof out);
    EXPECT_STREQ(out, c.expected) << c.word;
  }
}

// The expected value is a mask, not a class: 1 noun, 2 verb, 4 adjective, 64 adverb, and 5 for
// noun or adjective.
struct Bits {
  const char* word;
  int32_t expected;
};

TEST(BgraRules, DerivationOneRowPerEnding) {
  // The longer ending decides: "pezinhos" has the z and is a noun only, while "casinha" has the
  // plain ending and gets 5. "zinho" and "inho" show that the ending may be the whole word. 0
  // means that no ending matched.
  const Bits cases[] = {
      {"pezinhos", 1},   {"casinha", 5},    {"riacho", 1},      {"casebre", 1},    {"lugarejo", 1},
      {"saleta", 1},     {"chuvisco", 1},   {"glo'bulo", 1},    {"barcac,a", 1},   {"bocarra", 1},
      {"casarona", 1},   {"dentuc,a", 1},   {"riachos", 1},     {"casebres", 1},   {"lugarejos", 1},
      {"saletas", 1},    {"chuviscos", 1},  {"glo'bulos", 1},   {"barcac,as", 1},  {"bocarras", 1},
      {"casaronas", 1},  {"dentuc,as", 1},  {"lindi'ssimo", 4}, {"paupe'rrimo", 4}, {"faci'limo", 4},
      {"lindi'ssimas", 4}, {"irma~os", 5},  {"zinho", 1},       {"inho", 5},       {"mesa", 0},
  };
  for (const Bits& c : cases) EXPECT_EQ(bgra_derivation(c.word), c.expected) << c.word;
}

TEST(BgraRules, GuessBySuffixInItsOrder) {
  // The order matters where endings overlap: "falem" and "viagem" both end in "em", but the first
  // is a verb and the second a noun, so the more specific ending has to decide.
  const Bits cases[] = {
      {"ama'vel", 4}, {"ama'veis", 4}, {"falam", 2},     {"falamos", 2}, {"falei", 2},   {"falou", 2},
      {"falara'", 2}, {"falara's", 2}, {"falasse", 2},   {"falem", 2},   {"viagem", 1},  {"rapidamente", 64},
      {"momento", 1}, {"momentos", 1}, {"artista", 5},   {"artistas", 5}, {"ba'sico", 5}, {"ba'sicos", 5},
      {"pra'tica", 5}, {"pra'ticas", 5}, {"cansado", 5}, {"cansados", 5}, {"cansada", 5}, {"cansadas", 5},
      {"mesa", 0},
  };
  for (const Bits& c : cases) EXPECT_EQ(bgra_guess_by_suffix(c.word), c.expected) << c.word;
}

TEST(BgraRules, DeterminersIgnoreTheCaseOfAsciiLetters) {
  EXPECT_TRUE(bgra_is_determiner("Os"));
  EXPECT_TRUE(bgra_is_determiner("nas"));
  EXPECT_TRUE(bgra_is_determiner("aquelas"));
  EXPECT_FALSE(bgra_is_determiner("pelo"));
  EXPECT_FALSE(bgra_is_determiner("casa"));
}

// One phrase of two words: w comes first and n follows it, each with the bits it enters with and
// the bits it must have after the call.
struct Pair {
  const char* name;
  const char* w;
  int32_t w_bits;
  const char* n;
  int32_t n_bits;
  int32_t w_expected;
  int32_t n_expected;
};

// The first pass on a phrase of two words (the second pass then leaves
// these bits alone: none of them is 1040, 3, 144 or 5 after the rule).
TEST(BgraRules, FirstPassOneRowPerRule) {
  // Several rules can act on one pair. For "um" and "canto" the determiner takes the verb bit from
  // 7 and leaves 5, exactly 5 then becomes the noun 1, and with a noun after it the article
  // narrows from 40 to 8. For "nos" the bits 1040 are 1024 plus 16, and the verb that follows
  // leaves 16.
  const Pair cases[] = {
      {"1 capital without bits", "Lula", 0, "falou", 4, 4096, 4},
      {"2 article before nothing known", "o", 24, "xyz", 0, 8, 0},
      {"3 verb before an article", "comeu", 3, "o", 24, 2, 8},
      {"4 verb before an adverb", "comeu", 3, "bem", 65, 2, 64},
      {"5 adverb before a verb", "bem", 65, "comeu", 3, 64, 2},
      {"6 conjunction before a verb", "mas", 129, "comeu", 2, 128, 2},
      {"6 not se", "se", 144, "comeu", 2, 16, 2},
      {"7 verb before a determiner", "viu", 3, "meu", 16, 2, 16},
      {"8 determiner narrows the next", "esta", 0, "canto", 23, 0, 21},
      {"9 exactly 5 after a pronoun", "ele", 16, "canto", 5, 16, 1},
      {"9 exactly 5 after a verb", "viu", 2, "lindo", 5, 2, 4},
      {"8, 9 and 10 article before a noun", "um", 40, "canto", 7, 8, 1},
      {"12 conjunction", "que", 144, "casa", 1, 128, 1},
      {"13 contraction before a noun", "do", 1024, "canto", 3, 1024, 1},
      {"14 adverb before an adjective", "muito", 64, "lindo", 4, 64, 4},
      {"15 pronoun before a verb", "ele", 48, "canta", 3, 16, 2},
      {"16 preposition before a verb", "a", 264, "cantar", 2, 256, 2},
      {"15 before 17: exactly 1040 before a verb", "nos", 1040, "canta", 2, 16, 2},
      {"18 exactly 17 after a determiner", "o", 8, "outro", 17, 8, 1},
      {"18 exactly 17 after another word", "para", 256, "outro", 17, 256, 16},
  };
  for (const Pair& c : cases) {
    // The vector value-initialises its elements, so fields that the test does not set do not vary
    // from row to row.
    std::vector<BgraWork> words(2);
    std::strcpy(words[0].text, c.w);
    words[0].bits = c.w_bits;
    std::strcpy(words[1].text, c.n);
    words[1].bits = c.n_bits;
    // Both passes run in this call and change the bits in place; a row therefore shows the first
    // pass only as long as the second finds nothing to change.
    bgra_disambiguate(words.data(), 2);
    EXPECT_EQ(words[0].bits, c.w_expected) << c.name;
    EXPECT_EQ(words[1].bits, c.n_expected) << c.name;
  }
}

// The bits p and n belong to the outer words and q is the word under test; expected is for q
// alone.
struct Triple {
  const char* name;
  int32_t p;
  const char* q;
  int32_t q_bits;
  int32_t n;
  int32_t expected;
};

// The second pass on the middle word of three, with neighbours that the
// first pass leaves alone (2048: punctuation); "se" escapes the first
// pass's conjunction rules.
TEST(BgraRules, SecondPassOneRowPerRule) {
  // Rows come in pairs that differ in the neighbours. "canto" with 3 turns into a verb between two
  // nouns and into a noun between punctuation; "se" with 144 loses its 16 between non-verbs but
  // stays whole beside a verb. The first row uses the raw Windows-1252 byte, not the
  // transliterated form.
  const Triple cases[] = {
      {"1 the single letter e with diaeresis", 2048, "\xEB", 0, 2048, 2},
      {"2 exactly 1040 between non-verbs", 2048, "nos", 1040, 2048, 1024},
      {"3 exactly 3 between nouns", 1, "canto", 3, 1, 2},
      {"3 exactly 3 elsewhere", 2048, "canto", 3, 2048, 1},
      {"4 exactly 144 between non-verbs", 2048, "se", 144, 2048, 128},
      {"4 exactly 144 beside a verb", 2, "se", 144, 2048, 144},
      {"5 exactly 5 beside a noun", 2048, "lindo", 5, 1, 4},
      {"5 exactly 5 elsewhere", 2048, "lindo", 5, 2048, 1},
  };
  for (const Triple& c : cases) {
    std::vector<BgraWork> words(3);
    std::strcpy(words[0].text, ",");
    words[0].bits = c.p;
    std::strcpy(words[1].text, c.q);
    words[1].bits = c.q_bits;
    std::strcpy(words[2].text, ";");
    words[2].bits = c.n;
    bgra_disambiguate(words.data(), 3);
    EXPECT_EQ(words[1].bits, c.expected) << c.name;
  }
}

TEST(BgraRules, AOneWordPhraseIsItsOwnNeighbour) {
  BgraWork word{};
  std::strcpy(word.text, "canto");
  word.bits = 3;
  // With a count of 1 the word stands on both sides of itself. Its 3 shares the noun bit with 17,
  // so the rule for 3 between nouns applies and the verb bit is left.
  bgra_disambiguate(&word, 1);
  EXPECT_EQ(word.bits, 2);  // 3 between two neighbours that have 17
}

// The class is a bit position: 6 is 4 plus 2, its lowest bit is 2, and that is position 1. Zero
// has no bit and gets 13, one past the highest class tested here.
TEST(BgraRules, TheClassIsTheLowestBit) {
  EXPECT_EQ(bgra_class_of(0), 13);
  EXPECT_EQ(bgra_class_of(1), 0);
  EXPECT_EQ(bgra_class_of(6), 1);
  EXPECT_EQ(bgra_class_of(2048), 11);
  EXPECT_EQ(bgra_class_of(4096), 12);
}

TEST(BgraRules, TransliterationWritesAccentsAsMarks) {
  char out[BGRA_KEY_SIZE];
  bgra_transliterate("\xE3\xE7\xE9\xE0\xE2\xFC\xC9x", out, sizeof out);
  EXPECT_STREQ(out, "a~c,e'a`a^u\"E'x");
  // Cut whole at the capacity.
  bgra_transliterate("\xE3\xE3\xE3", out, 6);
  // Two letters with their marks and the closing NUL take 5 of the 6 bytes. One more "a" would fit
  // but its mark would not, so the pair is left out whole.
  EXPECT_STREQ(out, "a~a~");
}

}  // namespace

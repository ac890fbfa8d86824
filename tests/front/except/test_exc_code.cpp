// Code strings of user exceptions: the part of each word and its category
// as each language writes it.
#include <gtest/gtest.h>

#include "front/except/exc_code.h"
#include "global/appl/vox.h"

namespace {

// Runs exc_code_part and exc_code_category over tables of code strings. The words of a code are
// separated by "##" and numbered from 0, and the list in parentheses after the code gives their
// categories in the same order. Both functions write into a caller's buffer of a given size; the
// part call also returns whether the code is phonetic.
struct PartCase {
  const char* code;
  int word;
  const char* part;
  bool phonetic;
};

TEST(ExcCodePart, PartOfEachWord) {
  const PartCase cases[] = {
      {"[n\"y\"uu\"##y\"o\"r\"k\"] (ADJ NOM)", 0, "n\"y\"uu\"", true},
      {"[n\"y\"uu\"##y\"o\"r\"k\"] (ADJ NOM)", 1, "y\"o\"r\"k\"", true},
      {"[n\"y\"uu\"##y\"o\"r\"k\"] (ADJ NOM)", 2, "", true},
      {"/i <Big##Apple>", 1, "Apple", false},
      {"<\x7f>", 0, "\x7f", false},
      {"[a\"##b\"", 1, "b\"", true},  // no closing bracket: the part runs to the end
      {"", 0, "", false},
  };
  for (const PartCase& c : cases) {
    // The old content must be replaced even when there is no such part: word 2 of a two-word code
    // has to leave an empty string, not "junk".
    char out[16] = "junk";
    EXPECT_EQ(exc_code_part(c.code, c.word, out, sizeof out), c.phonetic) << c.code;
    EXPECT_STREQ(out, c.part) << c.code << " word " << c.word;
  }
}

struct CategoryCase {
  const char* code;
  int word;
  int language;
  const char* category;
};

TEST(ExcCodeCategory, AsTheLanguageWritesIt) {
  // For German only the mark ending a category comes back, so NN+ gives + and VB$ gives $; Haus
  // has no mark and is returned whole behind a %.
  const char* const german = "[h\"u\"n\"t\"##k\"a\"##h\"au\"s\"] (NN+ VB$  Haus)";
  const CategoryCase cases[] = {
      {"[a##b] (ADJ NOM)", 1, SYC_LNG_ENGLISH, "NOM"},
      {"[a##b] (ADJ NOM)", 0, SYC_LNG_FRENCH, "ADJ"},
      {"[a##b] (ADJ NOM)", 0, SYC_LNG_SPANISH, ""},
      {"[a##b] (ADJ NOM)", 2, SYC_LNG_ENGLISH, ""},
      {"[a##b] (ADJ", 1, SYC_LNG_POLISH, ""},
      {"[a##b] (ADJ", 0, SYC_LNG_ITALIAN, "ADJ"},
      {"[a]", 0, SYC_LNG_FRENCH, ""},
      {"<x (y)> ", 0, SYC_LNG_FRENCH, ""},  // parentheses inside the code are no categories
      {german, 0, SYC_LNG_GERMAN, "+"},
      {german, 1, SYC_LNG_GERMAN, "$"},
      {german, 2, SYC_LNG_GERMAN, "%Haus"},
  };
  for (const CategoryCase& c : cases) {
    char out[10] = "junk";
    exc_code_category(c.code, c.word, c.language, out, sizeof out);
    EXPECT_STREQ(out, c.category) << c.code << " word " << c.word << " language " << c.language;
  }
}

}  // namespace

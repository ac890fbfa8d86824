// Rules of single languages in the record sender and the item reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "global/lib_ucs/syc_ppx/ppx_hooks.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"

namespace {

TEST(FrenchRules, TrailingCommasAndFullStops) {
  struct Case {
    const char* word;
    const char* sent;
  };
  // Commas come off first, then at most one full stop: "chat.,," ends as "chat", but "chat,."
  // loses its stop and keeps the comma. A listed abbreviation keeps all it has, so "etc.," is
  // unchanged, while "av.." loses one stop to become "av.". A lone mark is never trimmed to
  // nothing.
  const Case cases[] = {
      {"etc.,", "etc.,"}, {"etc.", "etc."},   {"chat,", "chat"},   {"chat.", "chat"},     {"chat.,,", "chat"},
      {"av.", "av."},     {"av..", "av."},    {"Av.,", "Av.,"},    {"D\xe9p.", "D\xe9p."}, {"\xc9" "dit.", "\xc9" "dit."},
      {".", "."},         {",", ","},         {"a.", "a"},         {"..", "."},           {"chat,.", "chat,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    char word[32];
    std::strcpy(word, c.word);
    ppx_trim_word_stops(word);
    EXPECT_STREQ(word, c.sent);
  }
}

TEST(FrenchRules, TheAbbreviationsAreSeventyTwoInByteOrder) {
  int count = 0;
  const char* const* list = ppx_french_abbreviations(&count);
  EXPECT_EQ(count, 72);
  // strcmp compares bytes as unsigned, so "\xc9" sorts after all ASCII letters, which is why that
  // entry is last.
  EXPECT_TRUE(std::is_sorted(list, list + count, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; }));
  EXPECT_STREQ(list[0], "Arr");
  EXPECT_STREQ(list[count - 1], "\xc9" "dit");
}

TEST(FrenchRules, WordsThatEndAPhrase) {
  struct Case {
    const char* word;
    int ends;
  };
  // A mark inside the word counts too, as in "a;b". The stop after a separate "M" does not end a
  // phrase ("le M."), but the one in "AM." or "Mme." does.
  const Case cases[] = {{"bonjour", 0}, {"oui,", 1}, {"a;b", 1}, {"x:", 1}, {"fin.", 1},
                        {"M.", 0},      {"Mme.", 1}, {"le M.", 0}, {"AM.", 1}, {"M.x.", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(ppx_ends_phrase(c.word), c.ends);
  }
}

TEST(GermanRules, LetterClassesAndCapitals) {
  EXPECT_TRUE(gppg_is_upper('A'));
  EXPECT_TRUE(gppg_is_upper('\xc4'));
  EXPECT_FALSE(gppg_is_upper('a'));
  EXPECT_FALSE(gppg_is_upper('\0'));
  EXPECT_TRUE(gppg_is_lower('\xfc'));
  EXPECT_FALSE(gppg_is_lower('1'));
  EXPECT_EQ(gppg_lower_char('\xd6'), '\xf6');
  EXPECT_EQ(gppg_lower_char('x'), 'x');
  struct Case {
    const char* word;
    const char* sent;
    bool capitalised;
  };
  // Just a first capital with lower-case letters after it is lowered; "HAUS" and "Haus1" come back
  // unchanged with false, and a single letter counts as capitalised.
  const Case cases[] = {{"Haus", "haus", true}, {"\xc4pfel", "\xe4pfel", true}, {"HAUS", "HAUS", false},
                        {"haus", "haus", false}, {"A", "a", true},               {"Haus1", "Haus1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    char word[16];
    std::strcpy(word, c.word);
    EXPECT_EQ(ppx_lower_capital(word), c.capitalised);
    EXPECT_STREQ(word, c.sent);
  }
}

}  // namespace

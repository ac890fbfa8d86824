// The French tagger's word rules: the splitter, the join of elided words,
// the re-spelling and the break keys, each over a table of cases. Texts
// are written in UTF-8 and given to the rules in Windows-1252.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "seilune/ftag/ftag_rules.h"
#include "tests/bench/engine_bench.h"

namespace {

using kvx::test::Cp1252;
using kvx::test::Utf8;

// A part as "word|synchro|ucase|uctag" (ucase in hex).
std::string part_text(const LngHlpRecord& r) {
  // A null field is shown as empty text, since building a std::string from a null pointer is
  // undefined.
  auto field = [&r](int f) {
    const char* s = hlp_field(r, f);
    return std::string(s != nullptr ? s : "");
  };
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "|%02X|%d", r.ucase, r.uctag);
  return Utf8(field(HLP_WORD)) + "|" + Utf8(field(HLP_SYNCHRO)) + numbers;
}

// Puts the word into one helper record, runs ftag_split on it and returns the parts as text; an
// empty vector stands for a word that stays whole. The loop also checks that each part carries
// over the record's tag, comment and proso value.
std::vector<std::string> split(const std::string& utf8_word, const char* punct = nullptr) {
  // The next call overwrites these static buffers, so the parts are copied into strings before the
  // return.
  static LngHlpRecord record[1];
  static LngHlpRecord parts[FTAG_MOST_PARTS];
  yyy_hlp_build(record, 0, Cp1252(utf8_word).c_str(), nullptr, punct, nullptr, "7", nullptr, nullptr, "_WORD_", 3,
                0, 0);
  const int n = ftag_split(record[0], parts);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(part_text(parts[i]));
    EXPECT_STREQ(hlp_field(parts[i], HLP_TAG), "7");
    EXPECT_STREQ(hlp_field(parts[i], HLP_COMMENT), "_WORD_");
    EXPECT_EQ(parts[i].proso, 3);
  }
  return out;
}

TEST(FtagSplit, WordsAreCutIntoTheirParts) {
  struct Case {
    const char* word;
    std::vector<std::string> parts;
  };
  // The first text of a part is its respelled word, the second the spelling it came from. In these
  // rows 0x08 goes with a hyphen after the part and 0x10 with one before it: in "arc-en-ciel" arc
  // has 0x08, ciel 0x10, and en has both within 0x1C.
  const Case cases[] = {
      {"l'avant-hier", {"liy|l'|00|0", "avantièr|avant-hier|00|0"}},
      {"L'école", {"liy|L'|40|0", "école|école|00|0"}},
      {"arc-en-ciel", {"arc|arc|08|0", "en|en|1C|0", "ciel|ciel|10|0"}},
      {"avion", {}},
      {"lorsqu'il", {"lorsk|lorsqu'|00|91", "il|il|00|91"}},
      {"Jusqu'ici", {"jusk|Jusqu'|40|91", "ici|ici|00|91"}},
      {"QU'", {"KIY|QU'|00|200"}},
      {"qu'elle", {"kiy|qu'|00|200", "elle|elle|00|200"}},
      {"quelqu'un", {"quelk'|quelqu'|04|13", "un|un|04|13"}},
      {"grand'mère", {"gran|grand'|04|12", "mère|mère|00|12"}},
      {"s'il", {"siy|s'|00|0", "il|il|00|0"}},
      {"ç'a", {"ciy|ç'|00|0", "a|a|00|0"}},
      {"entr'ouvert", {"entr'|entr'|05|0", "ouvert|ouvert|03|0"}},
      {"Puis-je", {"puis|Puis|49|0", "je|je|10|0"}},
      {"ÉTATS-UNIS", {"etatunis|ÉTATS-UNIS|00|0"}},
      {"-ci", {}},
      {"ci-", {"ci|ci|08|0"}},
      {"x'", {"x'|x'|01|0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(split(c.word), c.parts) << c.word;
  }
}

// Punctuation beside the word, an empty word and too many parts each prevent the split, while a
// count of exactly FTAG_MOST_PARTS must still be split.
TEST(FtagSplit, RecordsWithMoreThanAWordOrTooManyPartsStayWhole) {
  EXPECT_TRUE(split("l'avion", ",").empty());
  EXPECT_TRUE(split("").empty());
  std::string many = "a";
  // One a and 39 more make 40 parts, which is over the limit only while FTAG_MOST_PARTS stays
  // below 40.
  for (int i = 1; i < 40; ++i) many += "-a";
  EXPECT_TRUE(split(many).empty());
  std::string most = "a";
  for (int i = 1; i < FTAG_MOST_PARTS; ++i) most += "-a";
  EXPECT_EQ(split(most).size(), static_cast<size_t>(FTAG_MOST_PARTS));
}

TEST(FtagJoin, ElidedWordsJoinTheNextWord) {
  struct Case {
    const char* word;
    const char* next;
    const char* joined;  // null: no join
    int uctag;
    int ucase;
  };
  // uctag goes in as 9 and ucase as 0x10. "Entr'" with "Ouvert" keeps the 9 and ends at 0x53, the
  // incoming 0x10 with 0x40 and 0x03 added, while "aujourd'" loses the 0x10. In the two null rows
  // a refused join must leave both numbers as they were.
  const Case cases[] = {
      {"siy", "il", "sil", 0, 0x10},       {"s'", "ils", "sils", 0, 0x11},
      {"aujourd'", "hui", "aujourdui", 104, 0}, {"prud'", "Hommes", "prudhommes", 12, 0x10},
      {"quelk'", "un", "quelkun", 13, 0x10},  {"p'", "tit", "ptit", 22, 0x13},
      {"entr'", "ouvert", "entrouvert", 9, 0x13}, {"aim'", "ra", "aimera", 9, 0x10},
      {"sauv'", "tu", "sauvetu", 9, 0x10},    {"dit'", "il", "dittil", 0, 0x10},
      {"Entr'", "Ouvert", "entrouvert", 9, 0x53}, {"comp'", "", "compp", 0, 0x10},
      {"le", "chat", nullptr, 9, 0x10},       {"l'", "", nullptr, 9, 0x10},
  };
  for (const Case& c : cases) {
    char joined[FTAG_TEXT_SIZE] = "";
    int uctag = 9, ucase = 0x10;
    const bool done = ftag_join(c.word, c.next, joined, &uctag, &ucase);
    EXPECT_EQ(done, c.joined != nullptr) << c.word << " + " << c.next;
    if (c.joined != nullptr) {
      EXPECT_STREQ(joined, c.joined) << c.word;
    }
    EXPECT_EQ(uctag, c.uctag) << c.word;
    EXPECT_EQ(ucase, c.ucase) << c.word;
  }
}

TEST(FtagRetag, WordsAreRespelled) {
  struct Case {
    const char* word;
    int ucase;
    const char* next;
    int mode;
    const char* result;  // null: no change
    int uctag;
    int ucase_out;
  };
  // A change need not alter the letters: "chat" in mode 0 and "bis" keep their text and only ucase
  // moves. The 11 and 17 are decimal: 11 is 0x0B, the incoming 0x08 with 0x03 added, and 17 is
  // 0x11.
  const Case cases[] = {
      {"je", 0x10, "", 1, "xje", 77, 0x10},
      {"ce", 0x10, "", 0, "xce", 77, 0x10},
      {"aime", 0x08, "je", 1, "aimè", 5, 0x08},
      {"ANDRE", 0xE0, "", 1, "andré", 9, 0xE0},
      {"Dallas", 0x40, "", 1, "dwzallas", 0, 0x41},
      {"Dallas", 0x40, "", 0, "dywzallas", 0, 0x41},
      {"Hilaire", 0x40, "", 0, "hilaire", 9, 0x40},
      {"MIT", 0xE0, "", 1, "mwzit", 0, 0xE3},
      {"BCBG", 0xE0, "", 1, "bcbg", 49, 0xE6},
      {"2ème", 0, "", 1, nullptr, 9, 0},
      {"1,5", 0, "", 0, nullptr, 9, 0},
      {"St", 0x08, "", 1, "saint", 9, 11},
      {"jean", 0, "", 1, "djinn", 9, 0x04},
      {"Jean", 0, "", 1, nullptr, 9, 0},
      {"bis", 0, "", 1, "bis", 9, 17},
      {"heroique", 0, "", 1, "héroïque", 9, 0},
      {"chat", 0, "", 1, nullptr, 9, 0},
      {"chat»", 0, "", 1, "chat", 9, 0},
      {"chat", 0, "", 0, "chat", 9, 0x03},
      {"Œuvre", 0, "", 0, "oeuvre", 9, 0x40},
      {"élève", 0, "", 0, "eleve", 9, 0},
  };
  for (const Case& c : cases) {
    char word[FTAG_TEXT_SIZE];
    // The word is rewritten in place and can grow, as St becomes saint, so it needs the full
    // buffer size.
    std::strcpy(word, Cp1252(c.word).c_str());
    int uctag = 9, ucase = c.ucase;
    const bool changed = ftag_retag(word, &uctag, &ucase, c.next, c.mode);
    EXPECT_EQ(changed, c.result != nullptr) << c.word << " mode " << c.mode;
    EXPECT_EQ(Utf8(word), c.result != nullptr ? c.result : c.word) << c.word << " mode " << c.mode;
    EXPECT_EQ(uctag, c.uctag) << c.word << " mode " << c.mode;
    EXPECT_EQ(ucase, c.ucase_out) << c.word << " mode " << c.mode;
  }
}

TEST(FtagBreakKey, WordsRateAsPlacesToBreak) {
  struct Case {
    const char* text;
    const char* next1;
    const char* next2;
    int matched;
    const char* key;
  };
  // The matched count says how many of the three texts the key rests on: "mais" needs only itself
  // although two words follow, "alors que" takes two and "à côté de" all three. No match gives 0
  // and "0000", and the capital of "Mais" is enough to miss.
  const Case cases[] = {
      {"mais", "oui", "non", 1, "0001"},    {"alors", "que", "", 2, "0071"},
      {"alors", "qu'", "", 2, "0070"},     {"au", "lieu", "de", 1, "0850"},
      {"comme", "à", "ceux", 3, "0111"},   {"comme", "a", "celles", 3, "0120"},
      {"tout", "ce", "que", 3, "0401"},    {"avant", "que", "", 2, "0031"},
      {"ce", "que", "", 2, "0450"},        {"celle", "lui", "", 0, "0000"},
      {"zèbre", "", "", 0, "0000"},        {"à", "côté", "de", 3, "0551"},
      {"étant", "donné", "que", 3, "0571"}, {"Mais", "", "", 0, "0000"},
  };
  for (const Case& c : cases) {
    char key[5];
    EXPECT_EQ(ftag_break_key(Cp1252(c.text).c_str(), Cp1252(c.next1).c_str(), Cp1252(c.next2).c_str(), key),
              c.matched)
        << c.text;
    EXPECT_STREQ(key, c.key) << c.text;
  }
}

}  // namespace

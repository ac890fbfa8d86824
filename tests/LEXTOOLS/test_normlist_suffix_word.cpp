// The list, file-extension and word normalisers.
#include <gtest/gtest.h>

#include <sstream>
#include <cstring>
#include <string>

#include "LEXTOOLS/normlist.h"
#include "LEXTOOLS/normsuffix.h"
#include "LEXTOOLS/normword.h"
#include "pair_list.h"

namespace {

// Checks three small normalisers: list numbers, file names and single words. The list one writes
// to a sized buffer, while the other two append to a stream and add the number of characters to a
// caller's count. The word lists are passed as arrays indexed by language, where a null slot means
// that the language has no list.
struct ListCase {
  const char* item;
  int language;
  const char* result;
};

TEST(Normlist, FrenchNumbersBecomeAdverbs) {
  const ListCase cases[] = {
      {"3) ", 2, " Troisi\xE8mement : "}, {"  2. ", 2, " Deuxi\xE8meent : "}, {"12- ", 2, " Douzi\xE8mement : "},
      {"13) ", 2, "13) "},                {"3) ", 4, "3) "},                   {"0) ", 2, "0) "},
  };
  for (const ListCase& c : cases) {
    char out[256];
    CNormlist().normlist_run(c.item, c.language, out, sizeof out);
    EXPECT_STREQ(out, c.result) << c.item;
  }
  // The item number lies beyond the buffer, so the output is cut to 255 blanks plus the final NUL.
  const std::string blanks(1000, ' ');
  char out[256];
  CNormlist().normlist_run((blanks + "4) ").c_str(), 3, out, sizeof out);
  EXPECT_EQ(std::string(out), blanks.substr(0, 255));
}

TEST(Normsuffix, ExtensionReadFromTheListOrLowerCased) {
  const PairList english{{"pdf", "P D F"}};
  s2tList* lists[9] = {};
  lists[1] = english.get();
  struct Case {
    const char* name;
    int language;
    const char* reading;
  };
  // The name splits at its first dot, so "a.b.pdf" looks up "b.pdf", finds nothing and keeps it. A
  // name without a dot still gets the dot word, followed by an empty extension. Language 4 has a
  // null slot and falls back to the lower-cased extension.
  const Case cases[] = {
      {"Report.PDF", 1, "Report dot P D F"},
      {"notes.TXT", 1, "notes dot txt"},
      {"a.b.pdf", 1, "a dot b.pdf"},
      {"README", 1, "README dot "},
      {"r.pdf", 4, "r Punkt pdf"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    // Starts at 2 to show that the service adds to the count rather than setting it.
    int count = 2;
    CNormsuffix().TraiterFichierExt(c.name, c.language, lists, &count, out);
    EXPECT_EQ(out.str(), c.reading) << c.name;
    EXPECT_EQ(count, 2 + static_cast<int>(out.str().size()));
  }
}

// "ok" stands in both lists and must come out as "okay", which fixes the order of the lookups.
// "FYI" is found only in the second list, and "Dr" in language 2 meets null slots and stays as
// written.
TEST(Normword, AbbreviationBeforeExceptionBeforeTheWord) {
  const PairList abbreviations{{"Dr", "Doctor"}, {"ok", "okay"}};
  const PairList exceptions{{"ok", "all right"}, {"FYI", "for your information"}};
  s2tList* abr[9] = {};
  s2tList* exc[9] = {};
  abr[1] = abbreviations.get();
  exc[1] = exceptions.get();
  struct Case {
    const char* word;
    int language;
    const char* text;
  };
  const std::string longWord(10000, 'w');
  const Case cases[] = {{"Dr", 1, "Doctor"},  {"ok", 1, "okay"}, {"FYI", 1, "for your information"},
                        {"dog", 1, "dog"},    {"Dr", 2, "Dr"},   {longWord.c_str(), 1, longWord.c_str()}};
  for (const Case& c : cases) {
    std::ostringstream out;
    int count = 0;
    CNormword().TraiterMot(c.word, c.language, abr, exc, &count, out);
    EXPECT_EQ(out.str(), c.text);
    EXPECT_EQ(count, static_cast<int>(std::strlen(c.text)));
  }
}

}  // namespace

// The shipped abbreviation files, as the build writes them under the data
// root: each loads through a voice of its language without a format
// message and expands one of its entries (words and expansions in the
// engine's coding of the language).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/front/abrev/front_chain.h"

namespace {

struct Shipped {
  const char* language;  // language field of the voice
  const char* file;
  const char* word;
  const char* expansion;  // words and separators as the chain records them
};

TEST(AbrevShipped, EveryFileLoadsAndExpands) {
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  const Shipped files[] = {
      {"fr", "abb_fre.txt", "etc.", "et _ cetera . _"},  // the text ends after it, and so does a sentence
      {"de", "abb_ger.txt", "Dr.", "Doktor"},
      {"it", "abb_ita.txt", "Sig.ra", "Signora"},
      {"en", "abb_eng.txt", "Dr", "Doctor"},
      {"en.USA", "abb_usa.txt", "Blvd.", "Boulevard"},
      {"es", "abb_spa.txt", "Sr.", "se\xf1or"},
      {"ru", "abb_rus.txt", "\xf2.\xe5.", "\xf2\xee _ \xe5\xf1\xf2\xfc"},  // cp1251
      {"br", "abb_bra.txt", "Dra.", "doutora"},
      {"pl", "abb_pol.txt", "np.", "na _ przyk\xb3" "ad"},  // ISO-8859-2
      {"ar", "abb_ara.txt", "km", "kylwmtr"},             // the transliteration of ISO-8859-6
      {"du", "abb_nld.txt", "bijv.", "bijvoorbeeld"},
  };
  for (const Shipped& s : files) {
    front_test::FrontChain chain({{"v1", s.language}}, "abrev");
    ASSERT_TRUE(chain.run("SYC_PTM_WORD {" + std::string(s.word) + "}\n")) << s.file << "\n" << chain.log();
    const std::string log = chain.log();
    EXPECT_NE(log.find("front/abrev/data/" + std::string(s.file) + "\n"), std::string::npos) << log;
    for (const char* fault : {"format invalide", "pas de correspondance", "vide.", "Erreur"}) {
      EXPECT_EQ(log.find(fault), std::string::npos) << s.file << ": " << log;
    }
    EXPECT_EQ(chain.output(), s.expansion) << s.file;
  }
  unsetenv("KORVEX_DATA_ROOT");
}

// The abbreviations that close a list may end their sentence: before a
// capital their full stop is the sentence's ("etc. Then"), before a small
// letter it is taken ("etc. and").
TEST(AbrevShipped, ListClosingAbbreviationsMayEndTheSentence) {
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  struct Closing {
    const char* language;
    const char* word;
    const char* expansion;
  };
  const Closing closings[] = {{"en", "etc.", "et _ cetera"},      {"en.USA", "etc.", "et _ cetera"},
                              {"br", "etc.", "et _ cetera"},      {"de", "usw.", "und _ so _ weiter"},
                              {"du", "enz.", "enzovoort"},        {"du", "Enz.", "enzovoort"},
                              {"du", "etc.", "etcetera"},         {"du", "e.a.", "en _ andere"},
                              {"du", "e.d.", "en _ dergelijke"},  {"fr", "etc.", "et _ cetera"},
                              // cp1251: t.d., t.p., dr.
                              {"ru", "\xf2.\xe4.", "\xf2\xe0\xea _ \xe4\xe0\xeb\xe5\xe5"},
                              {"ru", "\xf2.\xef.", "\xf2\xee\xec\xf3 _ \xef\xee\xe4\xee\xe1\xed\xee\xe5"},
                              {"ru", "\xe4\xf0.", "\xe4\xf0\xf3\xe3\xe8\xe5"}};
  for (const Closing& c : closings) {
    const std::string expansion = c.expansion;
    front_test::FrontChain ends({{"v1", c.language}}, "abrev");
    ASSERT_TRUE(ends.run(front_test::word_lines({c.word, "|", "Da"}))) << ends.log();
    EXPECT_EQ(ends.output(), expansion + " _ . _ Da") << c.language << " " << c.word;
    front_test::FrontChain goes_on({{"v1", c.language}}, "abrev");
    ASSERT_TRUE(goes_on.run(front_test::word_lines({c.word, "|", "da"}))) << goes_on.log();
    EXPECT_EQ(goes_on.output(), expansion + " _ da") << c.language << " " << c.word;
  }
  // Every Russian capital opens a sentence, Ч and Я (0xD7, 0xDF) and Ё too.
  for (const char* next : {"\xd7\xf2\xee", "\xdf", "\xa8\xeb\xea\xe0", "\xc0\xed\xed\xe0"}) {
    front_test::FrontChain ends({{"v1", "ru"}}, "abrev");
    ASSERT_TRUE(ends.run(front_test::word_lines({"\xf2.\xe4.", "|", next}))) << ends.log();
    EXPECT_EQ(ends.output(), std::string("\xf2\xe0\xea _ \xe4\xe0\xeb\xe5\xe5 _ . _ ") + next) << next;
  }
  unsetenv("KORVEX_DATA_ROOT");
}

// The German and French units of measure are marked: after a number they
// reach the pre-processor as written ("130 km/h"), elsewhere they expand.
TEST(AbrevShipped, GermanAndFrenchUnitsAfterANumberStayWhole) {
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  struct Unit {
    const char* language;
    const char* unit;
    const char* expansion;
  };
  const Unit units[] = {{"de", "km", "Kilometer"},   {"de", "kg", "Kilogramm"},   {"de", "cm", "Zentimeter"},
                        {"de", "mm", "Millimeter"},  {"fr", "km", "kilom\xe8tres"}, {"fr", "kg", "kilogrammes"},
                        {"fr", "cm", "centim\xe8tres"}, {"fr", "mm", "millim\xe8tres"}, {"fr", "min", "minutes"}};
  for (const Unit& u : units) {
    const std::string unit = u.unit;
    front_test::FrontChain chain({{"v1", u.language}}, "abrev");
    ASSERT_TRUE(chain.run("SYC_PTM_WORD {130}\nSYC_PTM_SEPR { }\nSYC_PTM_WORD {" + unit +
                          "/h}\nSYC_PTM_SEPR { }\nSYC_PTM_WORD {" + unit + "}\n"))
        << chain.log();
    EXPECT_EQ(chain.output(), "130 _ " + unit + "/h _ " + u.expansion) << u.language << " " << unit;
  }
  unsetenv("KORVEX_DATA_ROOT");
}

}  // namespace

// The grapheme-to-phoneme pass through its driver: words of the letter
// rules and of the lexical rules, the capacity and the driver's ends.
#include <gtest/gtest.h>

#include <string>

#include "arnello/fonetisore/ipho_drivers.h"

namespace {

struct Case {
  const char* word;
  const char* phonemes;
};

std::string gp(const char* word, int capacity = 1023) {
  char out[1024];
  char* end = ipho_run_gp_lexer(nullptr, word, out, capacity);
  EXPECT_EQ(end, out + std::string(out).size()) << word;
  return out;
}

// Letter rules: c, g, gl, gn, z, glides, vowel quality, written accents.
constexpr Case kLetters[] = {
    {"casa", "kasa"},       {"cena", "tSena"},      {"ciao", "tSao"},         {"cielo", "tSElo"},
    {"acqua", "akkwa"},     {"ghiro", "giro"},      {"giallo", "dZallo"},     {"oggi", "OddZi"},
    {"figlio", "fiLo"},     {"gli", "Li"},          {"glicine", "glitSine"},  {"gnomo", "JOmo"},
    {"sbaglio", "zbaLo"},   {"pizza", "pittsa"},    {"zio", "tsio"},          {"azione", "atsjone"},
    {"zucchero", "tsukkero"}, {"uomo", "wOmo"},     {"io", "io"},             {"mio", "mio"},
    {"via", "via"},         {"diano", "d'iano"},    {"bosco", "bosko"},       {"porta", "pOrta"},
    {"vespa", "vespa"},     {"bello", "bEllo"},     {"ogni", "oJi"},          {"etica", "Etika"},
    {"citt\xE0", "tSitt'a"}, {"perch\xE9", "pErk'e"}, {"caff\xE8", "kaff'E"}, {"\xE8", "E"},
    {"amore", "amore"},     {"Roma", "ROma"},       {"A", "'a"},              {"a", "a"},
    {"e", "e"},             {"", ""},               {"organizzare", "Organiddzare"},
    // Two leading letters before -iano keep both.
    {"stiano", "st'iano"},
};

// Lexical rules: stress, vowel quality, hiatus and voicing of listed stems.
constexpr Case kLexical[] = {
    {"autonomo", "aut'Onomo"},   {"magistero", "madZist'Ero"}, {"suocera", "sw'OtSera"},
    {"garage", "gar'adZ"},       {"dessert", "dEss'Er"},       {"desserts", "dEss'Er"},
    {"cambridge", "k'ambridZ"},  {"station", "stESon"},        {"asia", "azja"},
    {"desia", "dezja"},          {"basia", "bazia"},           {"casina", "kazina "},
    {"milione", "milj'one"},     {"miliardo", "milj'ardo"},    {"cion", "sj'on"},
    {"cosa", "kOsa"},            {"pezzo", "pEttso"},          {"pranzo", "prandzo"},
    {"zingaro", "dzingaro"},     {"azzurro", "addzurro"},      {"ghiribizzo", "giribittso"},
    {"F", "Effe"},               {"W", "d'Oppjavu"},           {"cinema", "tS'inema"},
    {"monastero", "monast'Ero"}, {"direttrice", "dirEttr'itSe"},
};

TEST(IphoGp, LetterRules) {
  for (const Case& c : kLetters) EXPECT_EQ(gp(c.word), c.phonemes) << c.word;
}

TEST(IphoGp, LexicalRules) {
  for (const Case& c : kLexical) EXPECT_EQ(gp(c.word), c.phonemes) << c.word;
}

// A capital letter alone is a letter name; inside a word it passes through.
TEST(IphoGp, LetterNamesOnlyForAWholeWord) {
  EXPECT_EQ(gp("Fa"), "Fa");
  EXPECT_EQ(gp("aW"), "aW");
}

// The driver keeps one scanner per thread: a word read after a scan that
// stopped early (the rest of its input left unread) reads from its own
// start, as on a new scanner.
TEST(IphoGp, AWordAfterAScanStoppedEarlyReadsWhole) {
  for (const Case& c : kLetters) {
    for (const int capacity : {0, 1, 5}) {
      gp("ghiribizzo organizzare", capacity);
      EXPECT_EQ(gp(c.word), c.phonemes) << c.word << " after a scan of capacity " << capacity;
    }
  }
}

TEST(IphoGp, DriverEnds) {
  char out[1024];
  EXPECT_EQ(ipho_run_gp_lexer(nullptr, "casa", out, 1023), out + 4);
  EXPECT_STREQ(out, "kasa");
  out[0] = 'x';
  EXPECT_EQ(ipho_run_gp_lexer(nullptr, "", out, 1023), out);
  EXPECT_EQ(out[0], '\0');
  // The piece that does not fit stops the scan; what came before stays.
  EXPECT_EQ(ipho_run_gp_lexer(nullptr, "casa", out, 3), out + 3);
  EXPECT_STREQ(out, "kas");
  EXPECT_EQ(ipho_run_gp_lexer(nullptr, "casa", out, 0), out);
  EXPECT_STREQ(out, "");
}

}  // namespace

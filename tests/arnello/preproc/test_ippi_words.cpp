// Italian word reading: folding, the apostrophe rule, how a word token is
// read (as a word, spelled, or by its acronym reading), and the class of
// the word after a number.
#include <gtest/gtest.h>

#include <string>

#include "arnello/preproc/ippi_readers.h"
#include "arnello/preproc/ippi_words.h"
#include "tests/arnello/preproc/reading_expect.h"

namespace {

using ippi_test::read;

std::string folded(const char* word) {
  char buffer[kIppiBufferSize] = "";
  IppiText out(buffer, sizeof buffer);
  ippi_fold_word(out, word);
  return buffer;
}

std::string with_apostrophe_rule(const char* folded_word) {
  std::string word = folded_word;
  ippi_fold_apostrophe(word.data());
  return word.c_str();
}

TEST(IppiWords, Folding) {
  EXPECT_EQ(folded("Espa\xF1" "a"), "espania ");
  EXPECT_EQ(folded("\xC0\xC9\xCC\xD2\xD9"), "\xE0\xE9\xEC\xF2\xF9 ");
  EXPECT_EQ(folded("\x8Cuvre"), "oeuvre ");
  EXPECT_EQ(folded("M\xFCller"), "muller ");
  EXPECT_EQ(folded("\xC4\xD6\xC5"), "\xE8\xF2o ");
  EXPECT_EQ(folded("l\x92" "acqua"), "l'acqua ");
  EXPECT_EQ(folded("x-1_y"), "x-1_y ");
}

TEST(IppiWords, ApostropheRule) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"perche' ", "perch\xE9 "}, {"citta' ", "citt\xE0 "}, {"piu' ", "pi\xF9 "},  {"e' ", "\xE8 "},
      {"po' ", "po' "},           {"be' ", "be' "},         {"l' ", "l' "},        {"dell'anno ", "dellanno "},
      {"affinche' ", "affinch\xE9 "}, {"' ", "' "},
  };
  for (const auto& c : cases) EXPECT_EQ(with_apostrophe_rule(c.in), c.out) << c.in;
}

TEST(IppiWords, WordTokens) {
  const struct {
    const char* word;
    int mode;
    const char* expected;  // tokens
    int count;
  } cases[] = {
      {"ABS", kIppiPlainWord, "[abiEsse] abs", 1},
      {"abs", kIppiPlainWord, "abs", 1},
      {"ONU", kIppiPlainWord, "[Onu] onu", 1},
      {"IBM", kIppiPlainWord, "\xEC b\xEC emme", 3},
      {"TV", kIppiPlainWord, "t\xEC v\xF9", 2},
      {"PC", kIppiPlainWord, "p\xEC C", 2},
      {"CNR", kIppiPlainWord, "C enne erre", 3},
      {"IN", kIppiPlainWord, "in", 1},
      {"RAI", kIppiPlainWord, "rai", 1},
      {"SOS", kIppiPlainWord, "esse \xF2 esse", 3},
      {"Roma", kIppiPlainWord, "roma", 1},
      {"perche'", kIppiPlainWord, "perch\xE9", 1},
      {"l'", kIppiPlainWord, "l'", 1},
      {"d'", kIppiDottedInitials, "d\xEC", 1},
      {"AB", kIppiDottedInitials, "\xE0 b\xEC", 2},
      {"USA", kIppiDottedInitials, "usa", 1},
      {"Espa\xF1" "a", kIppiPlainWord, "espania", 1},
      {"DI", kIppiPlainWord, "di", 1},
      {"EU", kIppiPlainWord, "E \xF9", 2},
  };
  for (const auto& c : cases) {
    const ippi_test::Read r = read([&](IppiText& out) { return ippi_read_word_token(out, c.word, c.mode); });
    EXPECT_EQ(r.text, c.expected) << c.word;
    EXPECT_EQ(r.count, c.count) << c.word;
  }
}

TEST(IppiWords, ClassOfTheWordAfterANumber) {
  const struct {
    const char* word;
    int word_class;
  } cases[] = {
      {"km", kIppiClassMasculine}, {"sedia", kIppiClassFeminine}, {"ora", kIppiClassElided},
      {"Roma", kIppiClassAsIs},    {"zio", kIppiClassAsIs},       {"studenti", kIppiClassAsIs},
      {"libro", kIppiClassMasculine}, {"di", kIppiClassFunction}, {"Di", kIppiClassFunction},
      {"anni", kIppiClassMasculine},  {"citt\xE0", kIppiClassFeminine}, {"", kIppiClassAsIs},
      {"cane", kIppiClassFeminine},   {"ab", kIppiClassAsIs},
  };
  for (const auto& c : cases) EXPECT_EQ(ippi_article_class(c.word), c.word_class) << c.word;
}

}  // namespace

// Loading and releasing the per-language data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail_data_fixture.h"

namespace {

using Stockup = MailDataFixture;

// Empty names are not errors, so the status is 0. With no charlist file the separators still hold
// "keep" and 7, while the read options are passed on regardless.
TEST_F(Stockup, NothingConfiguredLoadsNothing) {
  info->readOptions = 5;
  EXPECT_EQ(load(), 0);
  EXPECT_EQ(lexicons, nullptr);
  EXPECT_EQ(smileys, nullptr);
  EXPECT_EQ(addressWords, nullptr);
  EXPECT_STREQ(separators.charlist, "keep");
  EXPECT_EQ(separators.number, 7);
  EXPECT_EQ(readOptions, 5);
}

// The name "unused" switches a language off. The other three names point to files that don't
// exist, so a status of 0 proves that none of them was tried.
TEST_F(Stockup, UnusedLanguageOpensNoneOfItsFiles) {
  std::strcpy(info->lexiconFile[3], "unused");
  std::strcpy(info->abbreviationFile[3], "missing.abr");
  std::strcpy(info->exceptionFile[3], "missing.exc");
  std::strcpy(info->extensionFile[3], "missing.ext");
  EXPECT_EQ(load(), 0);
  EXPECT_EQ(abbreviations[3], nullptr);
}

// Each failure adds its own kind and language bits to the status, and the load goes on: the French
// abbreviations are there although the French lexicon is missing.
TEST_F(Stockup, MissingFilesSetTheirBitsAndTheOthersStillLoad) {
  std::strcpy(info->lexiconFile[2], "none.lex");
  std::strcpy(info->exceptionFile[4], "none.exc");
  std::strcpy(info->smileyListFile, "none.lst");
  file(info->abbreviationFile[2], "french.abr", "M Monsieur\n");
  EXPECT_EQ(load(), MakeStatus(kStatusLexicon, 2) | MakeStatus(kStatusException, 4) | MakeStatus(kStatusSmiley, -1));
  EXPECT_EQ(listed(abbreviations[2], "M"), "Monsieur");
  EXPECT_EQ(lexicons, nullptr);
}

// Languages 2 and 5 come out as 5, then 2. From each line the first word is taken, after any
// leading blanks; the rest of the line, blank lines and the carriage return are dropped, so "  la
// suite ignored" adds just "la".
TEST_F(Stockup, LexiconsListTheHighestLanguageFirst) {
  file(info->lexiconFile[2], "french.lex", "le\n  la suite ignored\n\n\nles\r\n");
  file(info->lexiconFile[5], "brazilian.lex", "o\n");
  ASSERT_EQ(load(), 0);
  ASSERT_NE(lexicons, nullptr);
  EXPECT_EQ(lexicons->language, 5);
  ASSERT_NE(lexicons->next, nullptr);
  EXPECT_EQ(lexicons->next->language, 2);
  EXPECT_EQ(lexicons->next->next, nullptr);
  CTools tools;
  // The words are copied into strings because search_word takes a pointer to writable characters.
  for (std::string w : {"le", "la", "les"}) {
    EXPECT_NE(tools.search_word(reinterpret_cast<unsigned char*>(w.data()), lexicons->next->words), 0) << w;
  }
  std::string rest = "suite";
  EXPECT_EQ(tools.search_word(reinterpret_cast<unsigned char*>(rest.data()), lexicons->next->words), 0);
}

// The carriage return is dropped from abbreviations but stays at the end of smiley and address
// texts. Code that reads those two lists has to expect it when a file has Windows line ends.
TEST_F(Stockup, PairLinesKeepOrDropTheCarriageReturn) {
  file(info->abbreviationFile[1], "english.abr", "Dr Doctor\r\nMr   Mister Smith\r\nLone\r\nnext line\r\n");
  file(info->smileyListFile, "smiley.lst", ":-) smile\r\n");
  file(info->addressWordFile, "address.lst", "www W W W\r\n");
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(listed(abbreviations[1], "Dr"), "Doctor");
  EXPECT_EQ(listed(abbreviations[1], "Mr"), "Mister Smith");
  EXPECT_EQ(listed(abbreviations[1], "Lone"), "next line");  // a key alone takes the next line
  EXPECT_EQ(listed(smileys, ":-)"), "smile\r");
  EXPECT_EQ(listed(addressWords, "www"), "W W W\r");
}

// Key and text are each cut to 111 characters. The rest of the long line must be thrown away too,
// or the leftover would be read as a further pair and "ok" might be lost.
TEST_F(Stockup, OverlongKeysAndTextsAreCut) {
  const std::string key(300, 'k');
  const std::string text(300, 't');
  file(info->exceptionFile[1], "english.exc", key + " " + text + "\nok fine\n");
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(listed(exceptions[1], std::string(111, 'k')), std::string(111, 't'));
  EXPECT_EQ(listed(exceptions[1], "ok"), "fine");
}

// A charlist file's content with the separator characters and the number expected after the load.
struct SeparatorCase {
  const char* content;
  const char* charlist;
  int number;
};

class Separators : public MailDataFixture, public ::testing::WithParamInterface<SeparatorCase> {};

TEST_P(Separators, Read) {
  file(info->charlistFile, "charlist.sep", GetParam().content);
  ASSERT_EQ(load(), 0);
  EXPECT_STREQ(separators.charlist, GetParam().charlist);
  EXPECT_EQ(separators.number, GetParam().number);
}

// Keys match in either case and blanks around "=" are ignored. A missing number line leaves 0,
// whereas a line giving 0 or something that isn't a number yields 3, and a negative value is kept.
// Once a file is read, an absent charlist gives an empty one. The last case has 55 characters and
// is cut to 49.
INSTANTIATE_TEST_SUITE_P(
    Stockup, Separators,
    ::testing::Values(SeparatorCase{"charlist=-=*\n", "-=*", 0},           // no number line: never suppress
                      SeparatorCase{"charlist=-=*\nnumber=0\n", "-=*", 3},  // 0 reads as 3
                      SeparatorCase{"CHARLIST = ab*\r\nNUMBER=5\r\n", "ab*", 5},
                      SeparatorCase{"number=many\n", "", 3},
                      SeparatorCase{"=orphan\ncharlist=~~\n", "~~", 0},  // a line without a key is skipped
                      SeparatorCase{"colour=red\ncharlist=#\nnumber=-2\n", "#", -2},
                      SeparatorCase{"charlist=0123456789012345678901234567890123456789012345678901234\n",
                                    "0123456789012345678901234567890123456789012345678", 0}));

}  // namespace

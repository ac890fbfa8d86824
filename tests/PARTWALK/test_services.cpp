// The default application services: string tools, lists, Base64, status.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "PARTWALK/mailservices.h"
#include "PARTWALK/stockup.h"

namespace {

// The argument is taken by value because the tool rewrites the text in place; the caller's literal
// stays as it was.
std::string lower(std::string s) {
  CTools().tolower_string(reinterpret_cast<unsigned char*>(s.data()));
  return s;
}

std::string upper(std::string s) {
  CTools().toupper_string(reinterpret_cast<unsigned char*>(s.data()));
  return s;
}

// Latin-1 small letters lie 0x20 above their capitals, as 0xC0 and 0xE0 show. The signs inside
// that range must be left out: shifting 0xD7 would turn a multiplication sign into the division
// sign 0xF7, and raising 0xFF the same way would give sharp s, 0xDF.
TEST(MailTools, CaseMappingCoversLatinLettersButNotTheSigns) {
  struct Case {
    const char* upper;
    const char* lower;
  };
  const Case cases[] = {
      {"ABC XYZ", "abc xyz"},
      {"\xC0\xC9\xDE", "\xE0\xE9\xFE"},  // Latin-1 A grave, E acute, thorn
      {"\xA3\xA6", "\xA3\xA6"},          // Latin-2 L stroke, S acute: outside the mapped range
      {"\xD7", "\xD7"},                  // multiplication sign has no small form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lower(c.upper), c.lower) << c.upper;
  }
  EXPECT_EQ(upper("\xF7\xFF\xDF"), "\xF7\xFF\xDF");  // division sign, y diaeresis and sharp s stay
  EXPECT_EQ(upper("caf\xE9"), "CAF\xC9");
}

// Like strncpy, a text that fills the limit gets no terminator, so callers must add one themselves
// when the source may be too long.
TEST(MailTools, StrLowNCpyTerminatesOnlyWhenTheTextFits) {
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  CTools().StrLowNCpy(buf, "ABCDEF", 3);
  // Four bytes are compared by length because the buffer isn't terminated here. The "x" left from
  // the fill shows that nothing was written past the third byte.
  EXPECT_EQ(std::string(buf, 4), "abcx");
  CTools().StrLowNCpy(buf, "AB", 3);
  EXPECT_STREQ(buf, "ab");
}

// The cut is at the first dot, so later ones stay in the second part. Without a separator the
// whole name goes to the first part and the second becomes empty. Each output buffer is as large
// as the name, which leaves room for either outcome.
TEST(MailTools, SplitAtTheFirstSeparatorAndCleanBlanks) {
  char name[] = "report.final.PDF";
  char before[sizeof name];
  char after[sizeof name];
  CTools().Split(name, sizeof name, '.', before, after);
  EXPECT_STREQ(before, "report");
  EXPECT_STREQ(after, "final.PDF");
  char none[] = "readme";
  CTools().Split(none, sizeof none, '.', before, after);
  EXPECT_STREQ(before, "readme");
  EXPECT_STREQ(after, "");

  char text[] = " \t charlist \r\n";
  CTools().strclean(text);
  EXPECT_STREQ(text, "charlist");
}

// Both lists start as a null head that the add calls update through its address, and they are
// released by the matching del call. A search compares the whole key, so neither another case nor
// a longer word such as "Drs" finds "Dr".
TEST(MailTools, ListsMatchExactlyAndCaseSensitively) {
  CTools tools;
  s2tList* pairs = nullptr;
  wordList* words = nullptr;
  unsigned char key[] = "Dr";
  unsigned char text[] = "Doctor";
  ASSERT_EQ(tools.add_s2t(key, text, &pairs), 1);
  unsigned char word[] = "le";
  ASSERT_EQ(tools.add_word(word, &words), 1);

  unsigned char hit[] = "Dr";
  unsigned char otherCase[] = "dr";
  unsigned char longer[] = "Drs";
  ASSERT_NE(tools.search_s2t(hit, pairs), nullptr);
  EXPECT_STREQ(reinterpret_cast<char*>(tools.search_s2t(hit, pairs)), "Doctor");
  EXPECT_EQ(tools.search_s2t(otherCase, pairs), nullptr);
  EXPECT_EQ(tools.search_s2t(longer, pairs), nullptr);
  unsigned char les[] = "les";
  EXPECT_NE(tools.search_word(word, words), 0);
  EXPECT_EQ(tools.search_word(les, words), 0);
  tools.del_s2t_list(pairs);
  tools.del_word_list(words);
  // Releasing an empty list is allowed, so callers need no null check first.
  tools.del_s2t_list(nullptr);
  tools.del_word_list(nullptr);
}

TEST(MailTools, PasteWritesAndCounts) {
  std::ostringstream out;
  // Starting at 3 shows that Paste adds to the running count, 3 + 3 = 6, instead of setting it.
  int count = 3;
  CTools().Paste(out, "abc", &count);
  EXPECT_EQ(out.str(), "abc");
  EXPECT_EQ(count, 6);
}

// CalcBinLenghtB64 must agree with what DecodeB64 writes, since a caller may size its buffer by
// it. Characters outside the alphabet are skipped, and the first "=" ends the data, so
// "Zm9vYg==Zm9v" stops at "foob". Missing padding is accepted: "Zg" holds 12 bits and gives one
// byte, while a lone "Z" has 6 bits, too few for any.
TEST(MailBase64, DecodesWhatItAnnounces) {
  struct Case {
    const char* text;
    const char* bytes;
  };
  const Case cases[] = {
      {"Zm9vYmFy", "foobar"},     {"Zm9vYg==", "foob"},       {"Zm9vYmE=", "fooba"},
      {"Zm9v\r\nYmFy", "foobar"}, {"Z m9v*YmFy", "foobar"},   {"Zg", "f"},
      {"Zm9vYg==Zm9v", "foob"},   {"", ""},                   {"Z", ""},
  };
  CBase64 b64;
  for (const Case& c : cases) {
    const auto* text = reinterpret_cast<const unsigned char*>(c.text);
    const int len = static_cast<int>(std::strlen(c.text));
    const int announced = b64.CalcBinLenghtB64(text, len);
    EXPECT_EQ(announced, static_cast<int>(std::strlen(c.bytes))) << c.text;
    char out[16] = {};
    // The -1 shows whether the count is really set, which matters for the inputs that decode to
    // nothing.
    int written = -1;
    EXPECT_EQ(b64.DecodeB64(text, len, out, &written), 1);
    EXPECT_EQ(written, announced) << c.text;
    EXPECT_EQ(std::string(out, static_cast<size_t>(written)), c.bytes);
  }
}

// The kind sits above the low byte, and language n sets bit n - 1 of that byte: language 3 gives
// 0x04 and language 8 gives 0x80. Separate bits let a load combine several failures with OR. A
// language of -1 adds no bit, for data that belongs to no language.
TEST(MailStatus, KindAndLanguageReadBack) {
  const int kinds[] = {kStatusLexicon, kStatusAbbreviation, kStatusException, kStatusExtension};
  for (int kind : kinds) {
    for (int lang = 1; lang <= 8; ++lang) {
      const int code = MakeStatus(kind, lang);
      EXPECT_NE(code, 0);
      EXPECT_EQ(code & ~0xFF, kind);
      EXPECT_EQ(code & 0xFF, 1 << (lang - 1));
    }
  }
  EXPECT_EQ(MakeStatus(kStatusSmiley, -1), kStatusSmiley);
}

}  // namespace

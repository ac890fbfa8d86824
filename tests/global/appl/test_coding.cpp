/*
 * Drives coding_tag and coding_convert with tables of short inputs. The first turns a tag line
 * into a coding number, 0 when the line is not recognised, and the second takes such a number to
 * pick the conversion of a text. Both rewrite the caller's buffer, so each case is copied from its
 * literal into a local array before the call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "global/appl/vox.h"

namespace {

struct TagCase {
  const char* line;
  int coding;
};

class CodingTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(CodingTag, RecognisesTagLine) {
  // The copy is needed because coding_tag lowers the case of the line it is given, which a string
  // literal does not allow.
  char line[64];
  std::strcpy(line, GetParam().line);
  EXPECT_EQ(coding_tag(line), GetParam().coding) << GetParam().line;
}

// The whole name has to match: cp866 gives 25 but cp8660 gives 0, and iso8859-15 is not taken for
// iso8859-1. Case, blanks around the slashes, a line end and a hyphen after ISO do not matter,
// while the hyphen before the part number does, so iso88591 gives 0.
INSTANTIATE_TEST_SUITE_P(Lines, CodingTag,
                         ::testing::Values(TagCase{"//ISO8859-1", 8}, TagCase{"//iso8859-15", 0},
                                           TagCase{"//iso8859-2", 9}, TagCase{"  //  ISO-8859-6\r\n", 13},
                                           TagCase{"//iso8859-5", 0}, TagCase{"//iso88591", 0},
                                           TagCase{"//cp1252", 8}, TagCase{"//CP1251", 27},
                                           TagCase{"//cp1256", 28}, TagCase{"//cp866", 25},
                                           TagCase{"//cp8660", 0}, TagCase{"//cp437", 0},
                                           TagCase{"// ibm850", 0}, TagCase{"iso8859-1", 0},
                                           TagCase{"//", 0}, TagCase{"/ /cp1252", 0},
                                           TagCase{"//iso", 0}));

TEST(CodingTag, LowerCasesLineInPlace) {
  char line[] = "//ISO8859-1 Latin";
  // Words after the tag do not spoil the match, and they are lowered with it.
  EXPECT_EQ(coding_tag(line), 8);
  EXPECT_STREQ(line, "//iso8859-1 latin");
}

struct ConvertCase {
  int coding;
  const char* in;
  const char* out;
};

class CodingConvert : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(CodingConvert, ConvertsToEngineCoding) {
  char text[32];
  std::strcpy(text, GetParam().in);
  EXPECT_EQ(coding_convert(text, sizeof text, GetParam().coding), 1);
  EXPECT_EQ(std::string(text), GetParam().out);
}

// Coding 0 reads the text as DOS 437, so 0x81 becomes 0xFC. Arabic codings come out as Latin
// letters, as in "Al" and "bt".
INSTANTIATE_TEST_SUITE_P(
    Codings, CodingConvert,
    ::testing::Values(ConvertCase{0, "gr\x81\xE1", "gr\xFC\xDF"},        // DOS 437
                      ConvertCase{13, "\xC7\xE4", "Al"},                   // ISO-8859-6
                      ConvertCase{25, "\x8C\xA8\x90", "\xCC\xE8\xD0"},     // DOS 866
                      ConvertCase{26, "\x9C\xB9", "\xB6\xB1"},             // Windows-1250
                      ConvertCase{28, "\xC8\xCA", "bt"},                   // Windows-1256
                      ConvertCase{8, "\xE9t\xE9", "\xE9t\xE9"},            // left alone
                      ConvertCase{0, "", "\x7f"},                          // empty becomes DEL
                      ConvertCase{0, "\xC4\xCD", "\x7f"}));                // nothing convertible

// One byte has room for the terminator only, so the DEL that replaces an empty text is not stored,
// and the call still returns 1.
TEST(CodingConvert, EmptyTextInTinyBufferStaysEmpty) {
  char text[1] = {'\0'};
  EXPECT_EQ(coding_convert(text, sizeof text, 0), 1);
  EXPECT_EQ(text[0], '\0');
}

TEST(CodingConvert, EmptyBecomesDelAndNul) {
  // The x bytes show that the terminator after the DEL is written by the call and was not there
  // before.
  char text[4] = {'\0', 'x', 'x', 'x'};
  coding_convert(text, sizeof text, 0);
  EXPECT_EQ(text[0], '\x7f');
  EXPECT_EQ(text[1], '\0');
}

}  // namespace

// The profile reader offered with the mail library.
#include <gtest/gtest.h>

#include <string>

#include "PARTWALK/inileaf.h"
#include "tests/bench/temp_dir.h"

namespace {

// Each line sets a trap for the lookup: the same key in an earlier section, comments, a line
// without an equals sign, blanks around key and value, a CRLF end, and a repeated section header
// that hides the last key.
const char* const kProfile =
    "# a comment\n"
    "[Other]\n"
    "english lexicon filename = other.lex\n"
    "[Language Files]\n"
    "; another comment\n"
    "no equals sign here\n"
    "  english lexicon filename =  english.lex\r\n"
    "lexicon = first\n"
    "Long Lexicon Key = second\n"
    "[Language Files]\n"
    "late key = too late\n";

// size is the buffer size told to the reader, not the real 64 bytes. result is the length of a
// found value, 0 when the default is copied, or -2 when the request is refused.
struct IniCase {
  const char* section;
  const char* key;
  int size;
  int result;
  const char* value;
};

class Inileaf : public ::testing::TestWithParam<IniCase> {
 protected:
  kvx::test::TempDir dir;
};

TEST_P(Inileaf, Lookup) {
  const IniCase& c = GetParam();
  const std::string path = dir.write("mail.ini", kProfile);
  // The filling shows whether the call wrote anything: a refused request must leave it as it is.
  char out[64] = "untouched";
  EXPECT_EQ(CInileaf().Fr_GetPrivateProfilString(c.section, c.key, "dflt", out, c.size, path.c_str()), c.result);
  EXPECT_STREQ(out, c.value);
}

// Section and key ignore case. The size counts the terminator, so 5 leaves room for "engl" and
// returns 4, and 1 gives an empty string and 0.
INSTANTIATE_TEST_SUITE_P(
    Profile, Inileaf,
    ::testing::Values(IniCase{"Language Files", "English Lexicon Filename", 64, 11, "english.lex"},
                      IniCase{"Language Files", "Lexicon Filename", 64, 11, "english.lex"},  // substring match
                      IniCase{"Language Files", "Lexicon", 64, 11, "english.lex"},          // earlier line wins
                      IniCase{"language files", "lexicon", 5, 4, "engl"},
                      IniCase{"Language Files", "lexicon", 1, 0, ""},
                      IniCase{" Language Files", "lexicon", 64, 0, "dflt"},  // blank inside the brackets
                      IniCase{"Language Files", "late key", 64, 0, "dflt"},  // ends at the next header
                      IniCase{"Language Files", "", 64, -2, "untouched"},
                      IniCase{"", "lexicon", 64, -2, "untouched"}));

TEST(InileafFile, MissingFileCopiesTheDefault) {
  char out[4];
  // A missing file returns -1, unlike a missing key, which returns 0. Four bytes hold "def" and
  // the terminator.
  EXPECT_EQ(CInileaf().Fr_GetPrivateProfilString("S", "k", "default", out, sizeof out, "/nonexistent/x.ini"), -1);
  EXPECT_STREQ(out, "def");
}

TEST(InileafFile, OverlongKeyIsRefused) {
  kvx::test::TempDir dir;
  const std::string path = dir.write("a.ini", "[S]\nk=v\n");
  char out[8] = "same";
  // 256 characters are refused before any value or default is copied, so out keeps its content.
  const std::string key(256, 'k');
  EXPECT_EQ(CInileaf().Fr_GetPrivateProfilString("S", key.c_str(), "d", out, sizeof out, path.c_str()), -2);
  EXPECT_STREQ(out, "same");
}

TEST(InileafText, Helpers) {
  char text[] = " \t x=y";
  CInileaf ini;
  // The offsets count from the start of text: three blanks put x at 3 and the equals sign at 4. A
  // character that is not there gives the terminator at 6, not a null pointer.
  EXPECT_EQ(ini.Fr_SupBlancDebut(text), text + 3);
  EXPECT_EQ(ini.Fr_Findchar(text, '='), text + 4);
  EXPECT_EQ(ini.Fr_Findchar(text, '#'), text + 6);
}

}  // namespace

// The character-set table against the sets written as Unicode text.
#include <gtest/gtest.h>

#include <string>

#include "global/lib_ucs/ucs_charsets.h"

namespace {

// Windows-1252 bytes of a UTF-8 text (Latin-1 and the few letters of
// 0x80-0x9F that the sets use).
std::string cp1252(const char8_t* text) {
  // u8 literals have the distinct type char8_t, so the text is viewed as char before it goes into
  // a std::string.
  const std::string utf8(reinterpret_cast<const char*>(text));
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    unsigned code = lead;
    // Handles one-byte and two-byte sequences only, which reach U+07FF and so cover the letters
    // used here. S caron is C5 A0: 5 shifted by six gives 0x140, and the low six bits 0x20 make
    // 0x160, which the switch below turns into 0x8A.
    if (lead >= 0xC0) {
      code = ((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
      i += 2;
    } else {
      i += 1;
    }
    switch (code) {
      case 0x160: code = 0x8A; break;  // S caron
      case 0x152: code = 0x8C; break;  // OE
      case 0x17D: code = 0x8E; break;  // Z caron
      case 0x161: code = 0x9A; break;
      case 0x153: code = 0x9C; break;
      case 0x17E: code = 0x9E; break;
      case 0x178: code = 0x9F; break;  // Y diaeresis
      default: break;
    }
    // Latin-1 letters from 0xA0 up have the same value in Windows-1252. A letter above 0xFF that
    // the switch does not list fails here; the cast alone would cut it to a wrong byte without
    // notice.
    EXPECT_LT(code, 256u);
    out += static_cast<char>(code);
  }
  return out;
}

std::string byte_range(int first, int last) {
  std::string out;
  // The counter is an int so that a range ending at 0xFF stops; an unsigned char would wrap to 0
  // and loop for ever.
  for (int b = first; b <= last; ++b) out += static_cast<char>(b);
  return out;
}

TEST(Charsets, LettersAsWritten) {
  EXPECT_EQ(ucs_charsets[UCS_CONSONANTS],
            cp1252(u8"BC\u00C7DFGHJKLMN\u00D1PQRSTVWXZ\u0160\u017D\u00D0\u00FEbc\u00E7dfghjklmn\u00F1pqrstvwxz"
                   u8"\u0161\u017E\u00F0\u00DE\u00DF"));
  EXPECT_EQ(ucs_charsets[UCS_VOWELS],
            cp1252(u8"A\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6E\u00C8\u00C9\u00CA\u00CBI\u00CC\u00CD\u00CE"
                   u8"\u00CFO\u00D2\u00D3\u00D4\u00D5\u00D6\u0152U\u00D9\u00DA\u00DB\u00DCY\u00DD\u0178\u00D8"
                   u8"a\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6e\u00E8\u00E9\u00EA\u00EBi\u00EC\u00ED\u00EE"
                   u8"\u00EFo\u00F2\u00F3\u00F4\u00F5\u00F6\u0153u\u00F9\u00FA\u00FB\u00FCy\u00FD\u00FF\u00F8"));
  EXPECT_EQ(ucs_charsets[UCS_UPPER],
            cp1252(u8"A\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6BC\u00C7DE\u00C8\u00C9\u00CA\u00CBFGHI\u00CC"
                   u8"\u00CD\u00CE\u00CFJKLMN\u00D1O\u00D2\u00D3\u00D4\u00D5\u00D6\u0152PQRSTU\u00D9\u00DA\u00DB"
                   u8"\u00DCVWXY\u00DD\u0178Z\u0160\u017D\u00D0\u00D8\u00FE\u00DF"));
  EXPECT_EQ(ucs_charsets[UCS_LOWER],
            cp1252(u8"a\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6bc\u00E7de\u00E8\u00E9\u00EA\u00EBfghi\u00EC"
                   u8"\u00ED\u00EE\u00EFjklmn\u00F1o\u00F2\u00F3\u00F4\u00F5\u00F6\u0153pqrstu\u00F9\u00FA\u00FB"
                   u8"\u00FCvwxy\u00FD\u00FFz\u0161\u017E\u00F0\u00F8\u00DE\u00DF"));
}

TEST(Charsets, RangesAsListed) {
  std::string letters = byte_range('A', 'Z') + byte_range('a', 'z') + "\x8A\x8C\x8E\x9A\x9C\x9E\x9F";
  for (int b = 0xC0; b <= 0xFF; ++b) {
    // 0xD7 and 0xF7 are the multiplication and division signs, which lie among the accented
    // letters in Latin-1.
    if (b != 0xD7 && b != 0xF7) letters += static_cast<char>(b);
  }
  EXPECT_EQ(ucs_charsets[UCS_LETTERS], letters);
  // The sets are not disjoint: bytes such as 0x8A and 0xD0 are in both the letters and the
  // symbols, so being a symbol does not rule out being a letter.
  const std::string symbols = byte_range('!', '/') + byte_range(':', '@') + byte_range('[', '`') +
                              byte_range('{', '~') + byte_range(0x7F, 0x8B) + byte_range(0x8D, 0x9B) + "\x9D\x9E" +
                              byte_range(0xA0, 0xBF) + "\xD0\xD7\xD8\xDE\xDF\xF0\xF7\xF8\xFE";
  EXPECT_EQ(ucs_charsets[UCS_SYMBOLS], symbols);
  EXPECT_STREQ(ucs_charsets[UCS_MATH], "*+-/<=>^\x96\xB1\xB2\xB3\xD7\xF7");
  EXPECT_STREQ(ucs_charsets[UCS_DIGITS], "0123456789");
}

TEST(Charsets, WebAddressPrefixesThenTheEnd) {
  const char* const prefixes[] = {"ftp://ftp.", "ftp://", "ftp.",   "http://www.", "http://", "www.",
                                  "gopher://",  "news://", "news.", "nntp://",     "telnet://", "wais://",
                                  "file://",    "prospero://", "mailto:", "mail.", "pop.", "//", "\\\\"};
  // Stops the test on a different count, because the loop below would otherwise index past the
  // local array.
  ASSERT_EQ(UCS_URL_PREFIX_COUNT, 19);
  for (int i = 0; i < UCS_URL_PREFIX_COUNT; ++i) EXPECT_STREQ(ucs_charsets[UCS_URL_PREFIXES + i], prefixes[i]);
  EXPECT_STREQ(ucs_charsets[UCS_URL_PREFIXES_END], "");
  EXPECT_EQ(UCS_CHARSET_COUNT, 28);
}

// Only the lengths are compared here; LettersAsWritten fixes which letter stands at each place.
TEST(Charsets, UpperAndLowerLettersAreAligned) {
  const std::string upper = ucs_charsets[UCS_UPPER];
  const std::string lower = ucs_charsets[UCS_LOWER];
  ASSERT_EQ(upper.size(), lower.size());
}

}  // namespace

// The Russian module's string helpers on plain and counted strings, with
// their edges: empty texts, ends of strings, bounded buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "volgrin/volgrin_strings.h"

namespace {

// Code page 866: mama, ma, abv, av.
const char* const kMama = "\xAC\xA0\xAC\xA0";
const char* const kMa = "\xAC\xA0";

// The first byte is the length and the content starts at byte 1, so the result relies on the count
// and not on a closing NUL.
std::string counted_text(const uint8_t* counted) { return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]); }

TEST(VolgrinStrings, SearchInPlainStrings) {
  struct Case {
    const char* text;
    const char* part;
    int find;
  };
  // An empty part is not found (-1), unlike with strstr, which would give the start of the text.
  // The contains helper must give exactly 1 or 0.
  const Case cases[] = {
      {kMama, kMa, 0}, {kMa, kMama, -1}, {"", "\xA0", -1}, {"abc", "", -1}, {"abcabc", "ca", 2}, {"abc", "x", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(volgrin_find(c.text, c.part), c.find) << c.text << " / " << c.part;
    EXPECT_EQ(volgrin_contains(c.text, c.part), c.find >= 0 ? 1 : 0);
  }
  EXPECT_EQ(volgrin_char_index("ab<c", '<'), 2);
  EXPECT_EQ(volgrin_char_index("abc", '<'), -1);
  // Three characters from index 2 are "cde", which differs from "cdx" in the last one; with two,
  // "cd" equals "cd".
  EXPECT_EQ(volgrin_differs_at("abcdef", 2, 3, "cdx"), 1);
  EXPECT_EQ(volgrin_differs_at("abcdef", 2, 2, "cdx"), 0);
}

TEST(VolgrinStrings, EditsOfPlainStrings) {
  // The edits below build on one another in these 8 bytes: "abline<" is 7 characters and a NUL, so
  // the next insertion has to be refused.
  char text[8] = "line\r\n";
  volgrin_cut_eol(text);
  EXPECT_STREQ(text, "line");
  EXPECT_TRUE(volgrin_insert_char('<', text, 4, sizeof text));
  EXPECT_STREQ(text, "line<") << "at the length: appended";
  EXPECT_TRUE(volgrin_insert_text("ab", text, 0, sizeof text));
  EXPECT_STREQ(text, "abline<");
  EXPECT_FALSE(volgrin_insert_char('x', text, 1, sizeof text)) << "no room: unchanged";
  EXPECT_STREQ(text, "abline<");
  EXPECT_TRUE(volgrin_insert_text("", text, 3, sizeof text));
  volgrin_remove_chars(text, 2, 4);
  EXPECT_STREQ(text, "ab<");
  // A count past the end removes the rest of the text, and a start past the end removes nothing.
  volgrin_remove_chars(text, 1, 50);
  EXPECT_STREQ(text, "a");
  volgrin_remove_chars(text, 5, 1);
  EXPECT_STREQ(text, "a");
}

TEST(VolgrinStrings, CountedStrings) {
  uint8_t abv[260];
  volgrin_str_to_counted(abv, "\xA0\xA1\xA2");  // abv
  EXPECT_EQ(abv[0], 3);
  EXPECT_EQ(abv[4], 0) << "a NUL after the content";
  // Positions count from 1, so 0 is free to mean not found.
  EXPECT_EQ(volgrin_counted_index(abv, 1, 3, 0xA0), 1);
  EXPECT_EQ(volgrin_counted_index(abv, 1, 3, 0xAF), 0);
  // The search starts at position 2 and looks at one byte, 0xA1; 0xA2 is at position 3.
  EXPECT_EQ(volgrin_counted_index(abv, 2, 1, 0xA2), 0) << "only max bytes are looked at";
  EXPECT_EQ(volgrin_counted_find(abv, 2, 5, 0xA2), abv + 3);
  uint8_t copy[260];
  volgrin_copy_counted(copy, abv);
  volgrin_counted_remove(copy, 2, 1);
  EXPECT_EQ(counted_text(copy), "\xA0\xA2") << "\u0430\u0431\u0432 without \u0431";
  uint8_t part[260];
  EXPECT_EQ(counted_text(volgrin_counted_part(part, abv, 2, 10)), "\xA1\xA2");
  EXPECT_EQ(counted_text(volgrin_counted_part(part, abv, 2, 1)), "\xA1");
  // The second byte decides, 0xA2 against 0xA1, although the copy is the shorter string.
  EXPECT_GT(volgrin_cmp_counted(copy, abv), 0) << "\u0430\u0432 after \u0430\u0431\u0432";
  EXPECT_EQ(volgrin_cmp_counted_str(abv, "\xA0\xA1\xA2"), 0);
  EXPECT_GT(volgrin_cmp_counted_str(abv, "\xA0\xA1"), 0);

  uint8_t long_counted[121] = {120};
  std::memset(long_counted + 1, 'x', 120);
  char out[100];
  volgrin_counted_to_str(out, long_counted, sizeof out);
  EXPECT_EQ(std::strlen(out), 99u);
  // No NUL follows this count, so the helper has to stop by the count alone.
  const uint8_t empty[1] = {0};
  volgrin_counted_to_str(out, empty, sizeof out);
  EXPECT_STREQ(out, "");
  uint8_t full[256] = {255};
  std::memset(full + 1, 'y', 255);
  EXPECT_EQ(volgrin_cmp_counted_str(full, std::string(254, 'y').c_str()), 0) << "a count of 255 reads as 254";
}

TEST(VolgrinStrings, DisplayTextAndHelpers) {
  // "Shchuka yozh 'Y?" -> capitals first, then the Latin letters; yo stays.
  char out[32];
  // One byte gives one character: the capital hard sign becomes an apostrophe, and the box-drawing
  // byte 0xCE becomes a blank.
  volgrin_display_text("\x99\xE3\xAA\xA0 \xF1\xA6 \x9A\x9B\xCE", out, sizeof out);
  EXPECT_STREQ(out, "$uka \xF1x 'y ");
  volgrin_display_text("\xAF\xE0\xA8\xA2\xA5\xE2", out, 4);
  EXPECT_STREQ(out, "pri") << "bounded by the buffer";
  // Code page 866 splits its lower case: 0xE0 is 0x50 above its capital, yo only 1, so no single
  // offset serves.
  EXPECT_EQ(volgrin_upper_char(0xF1), 0xF0);
  EXPECT_EQ(volgrin_upper_char(0xE0), 0x90);
  EXPECT_EQ(volgrin_upper_char('a'), 'a');
  EXPECT_DOUBLE_EQ(volgrin_identity(2.5), 2.5);
  char* block = static_cast<char*>(std::malloc(8));
  volgrin_free_ptr(&block);
  EXPECT_EQ(block, nullptr);
  // The first call cleared the pointer, so this one passes null and must do nothing.
  volgrin_free_ptr(&block);
}

}  // namespace

// UTF-8 and the 8-bit codings: every character of a code page goes there
// and back, and what the code page lacks or bad UTF-8 is refused.
#include <gtest/gtest.h>

#include <string>

#include "global/lib_ucs/ucs_utf8.h"

namespace {

TEST(Utf8, EveryDefinedByteGoesThereAndBack) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
    const std::string byte(1, static_cast<char>(b));
    std::string back;
    ASSERT_TRUE(ucs_utf8_to_cp1252(ucs_cp1252_to_utf8(byte), &back)) << b;
    EXPECT_EQ(back, byte) << b;
  }
}

TEST(Utf8, Conversions) {
  std::string out;
  ASSERT_TRUE(ucs_utf8_to_cp1252("a\xC3\xB1o \xE2\x82\xAC \xC5\x92", &out));  // "ano", euro, OE
  EXPECT_EQ(out, "a\xF1o \x80 \x8C");
  EXPECT_EQ(ucs_cp1252_to_utf8("\x81"), "\xEF\xBF\xBD");  // undefined: the replacement character
  for (const char* refused : {"\xE2\x82", "\xC3", "\x80", "\xC3\x28", "\xE4\xB8\x80", "\xF0\x9F\x98\x80"}) {
    EXPECT_FALSE(ucs_utf8_to_cp1252(refused, &out)) << refused;
  }
}

TEST(Utf8, CyrillicCodePagesGoThereAndBack) {
  using To = bool (*)(const std::string&, std::string*);
  using From = std::string (*)(const std::string&);
  const struct {
    To to;
    From from;
    int undefined;
  } codings[] = {{ucs_utf8_to_cp1251, ucs_cp1251_to_utf8, 0x98}, {ucs_utf8_to_cp866, ucs_cp866_to_utf8, -1}};
  for (const auto& coding : codings) {
    for (int b = 1; b < 256; ++b) {
      if (b == coding.undefined) continue;
      const std::string byte(1, static_cast<char>(b));
      std::string back;
      ASSERT_TRUE(coding.to(coding.from(byte), &back)) << b;
      EXPECT_EQ(back, byte) << b;
    }
  }
  std::string out;
  // "Ya yo", then a box line in 866.
  ASSERT_TRUE(ucs_utf8_to_cp1251("\xD0\xAF \xD1\x91", &out));
  EXPECT_EQ(out, "\xDF \xB8");
  ASSERT_TRUE(ucs_utf8_to_cp866("\xD0\xAF \xD1\x91 \xE2\x94\x82", &out));
  EXPECT_EQ(out, "\x9F \xF1 \xB3");
  EXPECT_FALSE(ucs_utf8_to_cp1251("\xC3\xB1", &out)) << "n with tilde is not in 1251";
  EXPECT_EQ(ucs_cp1251_to_utf8("\x98"), "\xEF\xBF\xBD");
}

}  // namespace

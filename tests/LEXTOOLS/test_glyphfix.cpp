// The encoded-word decoder.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "LEXTOOLS/glyphfix.h"

namespace {

// Feeds header text through CGlyphfix and checks both the decoded bytes and the returned count.
// The count is the number of characters written, without a final NUL: "a=3Db" becomes "a=b" and
// returns 3, and empty input returns 0.
struct GlyphCase {
  const char* in;
  const char* out;
  int count;
};

class Glyphfix : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Glyphfix, Decodes) {
  std::istringstream in(GetParam().in);
  std::ostringstream out;
  EXPECT_EQ(CGlyphfix().StreamDecodeacc(in, out), GetParam().count);
  EXPECT_EQ(out.str(), GetParam().out);
}

// Hex digits must be upper case, so "=3d" stays as text. A word with a lower-case "q" or the UTF-8
// charset is dropped whole and only the "x" behind it is written, though a lower-case "iso-8859-1"
// is accepted.
INSTANTIATE_TEST_SUITE_P(
    EncodedWords, Glyphfix,
    ::testing::Values(GlyphCase{"Plain text, no escapes.", "Plain text, no escapes.", 23},
                      GlyphCase{"a=3Db", "a=b", 3}, GlyphCase{"a=3db", "a=3db", 5},
                      GlyphCase{"=?ISO-8859-1?Q?caf=E9_au_lait?= ok", "caf\xE9 au lait ok", 15},
                      GlyphCase{"=?iso-8859-1?Q?a_b?=", "a b", 3},
                      GlyphCase{"=?ISO-8859-1?q?caf=E9?=x", "x", 1},
                      GlyphCase{"=?UTF-8?Q?caf=C3=A9?=x", "x", 1},
                      GlyphCase{"=?ISO-8859-1?B?Y2Fm6Q==?=!", "caf\xE9!", 5},
                      GlyphCase{"=?ISO-8859-1?B?Y2Fm6Q==?", "caf\xE9", 4},  // unclosed: the last "?" is not written
                      GlyphCase{"one @b\ntwo", "one \ntwo", 9},
                      GlyphCase{"line@b\nx", "line@b\nx", 8},  // "@b" inside a letter run is text
                      GlyphCase{"", "", 0}));

}  // namespace

// The encoded-word decoder with an application decoder that fails: the
// B-encoded word writes nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "LEXTOOLS/glyphfix.h"
#include "PARTWALK/mailservices.h"

int CBase64::CalcBinLenghtB64(const unsigned char*, int) { return 4; }
int CBase64::DecodeB64(const unsigned char*, int, char* out, int* outLength) {
  out[0] = 'X';
  *outLength = 1;
  return 0;
}

namespace {

TEST(GlyphfixFailingDecoder, WritesNothingForTheWord) {
  std::istringstream in("a =?ISO-8859-1?B?Y2Fm6Q==?= b");
  std::ostringstream out;
  EXPECT_EQ(CGlyphfix().StreamDecodeacc(in, out), 4);
  EXPECT_EQ(out.str(), "a  b");
}

}  // namespace

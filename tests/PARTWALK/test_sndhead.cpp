// The Sun audio header.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PARTWALK/sndhead.h"

namespace {

// Copies the raw memory of the struct, so the tests see the byte order as it would be written to a
// file.
std::vector<unsigned char> bytes(const SndheadHDR_tag& h) {
  const auto* p = reinterpret_cast<const unsigned char*>(&h);
  return {p, p + sizeof h};
}

// The second word is the header's own size, 0x1C = 28, where the sound data begins. 1000 appears
// as 0x03E8 and 8000 as 0x1F40, high byte first.
TEST(Sndhead, HeaderBytesAreBigEndian) {
  SndheadHDR_tag h;
  ASSERT_EQ(InitSndheadHDR(&h, 1000, 1, 8000), 1);
  const std::vector<unsigned char> expected = {0x2E, 0x73, 0x6E, 0x64, 0, 0, 0, 0x1C, 0, 0, 0x03, 0xE8, 0, 0,
                                               0,    0x01, 0,    0,    0x1F, 0x40, 0, 0, 0, 0x01, 0, 0, 0, 0};
  EXPECT_EQ(bytes(h), expected);
}

// The 0xAB fill would reveal any byte written before the encoding is checked. 0 and 28 lie just
// outside the values 1 and 27 that other tests see accepted.
TEST(Sndhead, RefusedEncodingsLeaveTheHeaderUntouched) {
  for (int encoding : {0, 28, -1}) {
    SndheadHDR_tag h;
    std::memset(&h, 0xAB, sizeof h);
    EXPECT_EQ(InitSndheadHDR(&h, 1000, encoding, 8000), 0) << encoding;
    EXPECT_EQ(bytes(h), std::vector<unsigned char>(28, 0xAB));
  }
  EXPECT_EQ(InitSndheadHDR(nullptr, 1000, 1, 8000), 0);
}

TEST(Sndhead, SwapReversesTheFiveWordsAndTwiceRestores) {
  // The size 0x01020304 has four different bytes, so a reversed word can't be mistaken for an
  // unchanged one. The magic is text and keeps its order.
  SndheadHDR_tag h;
  ASSERT_EQ(InitSndheadHDR(&h, 0x01020304, 27, 44100), 1);
  const std::vector<unsigned char> before = bytes(h);
  swapSndheadHDR(&h);
  EXPECT_EQ(std::memcmp(h.magic, ".snd", 4), 0);
  EXPECT_EQ(h.dataSize[0], 0x04);
  EXPECT_EQ(h.dataSize[3], 0x01);
  EXPECT_EQ(h.info[0], 0);
  swapSndheadHDR(&h);
  EXPECT_EQ(bytes(h), before);
}

}  // namespace

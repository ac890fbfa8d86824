/*
 * Checks the byte images of four wire records: open parameters, server info, redirect and mode
 * info. The usual path is to encode known values into a stack buffer, read them back at literal
 * offsets with little-endian getters, swap the image in place and read it again with big-endian
 * getters. The offsets are written out as numbers, so a moved or resized field fails here even
 * when encoder and decoder still agree with each other. Decoding is covered too, including text
 * fields that arrive without a terminator.
 */
#include "client/wirerecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "client/modeinfo.h"

using namespace kvx::wire;

namespace {

TEST(OpenParam, LayoutAndConversion) {
  const _WOpenParamVodra params = MakeOpenParam("Mirabel08s", 0x40C, 2);
  unsigned char img[kOpenParamSize];
  EncodeOpenParam(params, img);
  // The first word holds the length of the whole image: 4 for itself + 256 for the name + 4 + 2 +
  // 2 = 268.
  EXPECT_EQ(kvx::get_le32(img), 268u);
  EXPECT_STREQ(reinterpret_cast<const char*>(img + 4), "Mirabel08s");
  EXPECT_EQ(kvx::get_le32(img + 260), 0x40Cu);
  EXPECT_EQ(kvx::get_le16(img + 264), 2u);
  EXPECT_EQ(kvx::get_le16(img + 266), 0u);

  SwapOpenParam(img);
  EXPECT_EQ(kvx::get_be32(img), 268u);
  EXPECT_EQ(kvx::get_be32(img + 260), 0x40Cu);
  EXPECT_EQ(kvx::get_be16(img + 264), 2u);
  // The name is bytes, not numbers, so the swap must leave it readable.
  EXPECT_STREQ(reinterpret_cast<const char*>(img + 4), "Mirabel08s");
}

TEST(OpenParam, LongNamesEndInsideTheField) {
  const std::string longname(400, 'v');
  const _WOpenParamVodra params = MakeOpenParam(longname.c_str(), 1, 1);
  // The 256-byte field keeps 255 of the 400 characters, because the last byte is needed for the
  // terminator.
  EXPECT_EQ(std::strlen(params.voice), 255u);
  unsigned char img[kOpenParamSize];
  std::memset(img, 'x', sizeof img);  // a peer's image without terminator
  _WOpenParamVodra decoded;
  DecodeOpenParam(img, decoded);
  EXPECT_EQ(std::strlen(decoded.voice), 255u);
}

TEST(SrvInfo, NineWordsInOrderAndSwapped) {
  // Nine 32-bit words, so word i sits at byte 4 * i: 0x04010000 is word 2 at byte 8, and 1500 is
  // word 7 at byte 28.
  const _GET_SRVINFO_DATA info{0, 1, 0x04010000, 3, 0, 0xFFFFFFFF, 4, 1500, 2};
  unsigned char img[kSrvInfoSize];
  EncodeSrvInfo(info, img);
  EXPECT_EQ(kvx::get_le32(img + 8), 0x04010000u);
  EXPECT_EQ(kvx::get_le32(img + 28), 1500u);
  SwapSrvInfo(img);
  EXPECT_EQ(kvx::get_be32(img + 8), 0x04010000u);
  _GET_SRVINFO_DATA decoded{};
  // The image is still swapped here, so decoding yields reversed words. Swapping the struct itself
  // then restores them, which shows that swapping before or after decoding comes to the same
  // thing.
  DecodeSrvInfo(img, decoded);
  SwapSrvInfo(&decoded);
  EXPECT_EQ(std::memcmp(&decoded, &info, sizeof info), 0);
}

TEST(Redirect, AddressMustEndInsideItsField) {
  unsigned char img[kRedirectSize];
  EncodeRedirect("10.1.2.3", 7000, img);
  RedirectData r;
  ASSERT_TRUE(DecodeRedirect(img, r));
  EXPECT_EQ(r.address, "10.1.2.3");
  EXPECT_EQ(r.port, 7000u);

  // Only the port is a number; it follows the 128 address bytes.
  SwapRedirect(img);
  EXPECT_EQ(kvx::get_be32(img + 128), 7000u);

  // With no zero byte anywhere in the address field the text would run on into the port, so
  // decoding must refuse it.
  std::memset(img, 'a', kRedirectAddressSize);
  EXPECT_FALSE(DecodeRedirect(img, r));
  // Now the field is terminated but the address is empty, which is refused as well.
  img[0] = 0;
  EXPECT_FALSE(DecodeRedirect(img, r));
}

TTSEMODEINFO sample_mode() {
  TTSEMODEINFO m;
  m.EngineID = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
  m.ModeID = {0xA1B2C3D4, 0x0102, 0x0304, {9, 10, 11, 12, 13, 14, 15, 16}};
  const char* name = "Mirabel";
  for (size_t i = 0; name[i]; ++i) {
    m.ModeName[i] = static_cast<uint16_t>(name[i]);
    m.Speaker[i] = static_cast<uint16_t>(name[i]);
  }
  m.MfgName[0] = 0xFFE7;  // a widened byte above 127
  // Index 63 is the last Dialect element: 1606 + 2 * 63 = 1732, and Speaker begins at 1734.
  // Style[261] is likewise the last before Gender, as 2258 + 2 * 261 = 2780. Setting the end
  // elements catches a field that is encoded too short.
  m.Dialect[63] = 0x1234;
  m.Style[261] = 0x4321;
  m.Language = 0x040C;
  m.Gender = 1;
  m.Age = 0xFFF6;
  m.Features = 0xFFFFFFF6;
  m.SamplesPerSec = 16000;
  m.FormatTag = 1;
  std::strcpy(m.Cmd, "mirabel08s");
  return m;
}

TEST(ModeInfo, FieldsAtTheirOffsets) {
  unsigned char img[kModeInfoSize];
  EncodeModeInfo(sample_mode(), img);
  EXPECT_EQ(kvx::get_le32(img + 0), 0x11223344u);
  EXPECT_EQ(kvx::get_le16(img + 4), 0x5566u);
  EXPECT_EQ(img[8], 1);
  EXPECT_EQ(kvx::get_le16(img + 16), 0xFFE7u);
  EXPECT_EQ(kvx::get_le32(img + 1064), 0xA1B2C3D4u);
  EXPECT_EQ(kvx::get_le16(img + 1080), 'M');
  EXPECT_EQ(kvx::get_le16(img + 1604), 0x040Cu);
  EXPECT_EQ(kvx::get_le16(img + 1606 + 2 * 63), 0x1234u);
  EXPECT_EQ(kvx::get_le16(img + 1734), 'M');
  EXPECT_EQ(kvx::get_le16(img + 2258 + 2 * 261), 0x4321u);
  EXPECT_EQ(kvx::get_le16(img + 2782), 1u);
  EXPECT_EQ(kvx::get_le16(img + 2784), 0xFFF6u);
  // Two zero bytes of padding after Age bring the 32-bit Features to 2788, a multiple of four.
  EXPECT_EQ(kvx::get_le16(img + 2786), 0u);
  EXPECT_EQ(kvx::get_le32(img + 2788), 0xFFFFFFF6u);
  EXPECT_EQ(kvx::get_le32(img + 2800), 16000u);
  EXPECT_EQ(kvx::get_le32(img + 2812), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(img + 2816), "mirabel08s");

  TTSEMODEINFO back;
  DecodeModeInfo(img, back);
  unsigned char again[kModeInfoSize];
  // Encoding the decoded record again compares images instead of structs, so a field lost in
  // decoding shows up as a differing byte.
  EncodeModeInfo(back, again);
  EXPECT_EQ(std::memcmp(img, again, kModeInfoSize), 0);
}

TEST(ModeInfo, SwapTurnsNumbersAndCharactersButNotGuidBytesPaddingOrCmd) {
  unsigned char img[kModeInfoSize];
  EncodeModeInfo(sample_mode(), img);
  // A zero pad would look the same swapped or not. With 0xAB in its first byte, a wrong swap would
  // move it to 2787.
  img[2786] = 0xAB;  // padding stays as it is
  std::vector<unsigned char> before(img, img + kModeInfoSize);
  SwapModeInfo(img);
  EXPECT_EQ(kvx::get_be32(img + 0), 0x11223344u);
  EXPECT_EQ(kvx::get_be16(img + 4), 0x5566u);
  EXPECT_EQ(kvx::get_be16(img + 6), 0x7788u);
  // In a GUID the first three members are numbers and turn; the last eight are single bytes and
  // stay, at 8 for EngineID and at 1064 + 8 = 1072 for ModeID.
  EXPECT_EQ(std::memcmp(img + 8, &before[8], 8), 0);
  EXPECT_EQ(std::memcmp(img + 1072, &before[1072], 8), 0);
  EXPECT_EQ(kvx::get_be16(img + 16), 0xFFE7u);
  EXPECT_EQ(kvx::get_be16(img + 1080), 'M');
  EXPECT_EQ(kvx::get_be16(img + 1604), 0x040Cu);
  EXPECT_EQ(kvx::get_be16(img + 1606 + 2 * 63), 0x1234u);
  EXPECT_EQ(kvx::get_be16(img + 2258 + 2 * 261), 0x4321u);
  EXPECT_EQ(kvx::get_be16(img + 2784), 0xFFF6u);
  EXPECT_EQ(img[2786], 0xAB);
  EXPECT_EQ(kvx::get_be32(img + 2800), 16000u);
  EXPECT_EQ(kvx::get_be32(img + 2812), 1u);
  EXPECT_EQ(std::memcmp(img + 2816, &before[2816], 40), 0);
  // A second swap must give back the first image exactly, padding included.
  SwapModeInfo(img);
  EXPECT_EQ(std::memcmp(img, before.data(), kModeInfoSize), 0);
}

}  // namespace

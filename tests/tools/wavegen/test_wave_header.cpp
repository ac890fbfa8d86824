// The WAVE header chosen from the voice name, byte by byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/wavegen/wave_header.h"

namespace kvx::wavegen {
namespace {

// A voice name is turned into a format by wave_format_for_voice(), and encode_wave_header() turns
// that format and an audio size into the header bytes. The tests compare whole headers with tables
// written in hex, then check the sizes for empty audio and which suffix decides when a name holds
// several or none. The hex reader skips spaces and takes two digits per byte, so the tables may be
// grouped freely as long as no pair is split.
std::vector<uint8_t> from_hex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (std::size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    unsigned value = 0;
    // The width of 2 stops the scan after one byte, so "e8030000" becomes E8, 03, 00, 00 in four
    // rounds.
    std::sscanf(hex.c_str() + i, "%2x", &value);
    bytes.push_back(static_cast<uint8_t>(value));
    i += 2;
  }
  return bytes;
}

struct HeaderCase {
  const char* voice;
  const char* header_for_1000_bytes;  // 48 bytes in hex
};

// Written out by hand from the file layout: RIFF size 1040, fmt block of 20
// bytes, data size 1000.
const HeaderCase kHeaderCases[] = {
    {"tobiah16", "52494646 10040000 57415645 666d7420 14000000 01000100 803e0000 007d0000 "
                 "02001000 00000000 64617461 e8030000"},
    {"anselm8", "52494646 10040000 57415645 666d7420 14000000 01000100 401f0000 803e0000 "
                "02001000 00000000 64617461 e8030000"},
    {"anselm11", "52494646 10040000 57415645 666d7420 14000000 01000100 112b0000 22560000 "
                 "02001000 00000000 64617461 e8030000"},
    {"anselm22", "52494646 10040000 57415645 666d7420 14000000 01000100 22560000 44ac0000 "
                 "02001000 00000000 64617461 e8030000"},
    {"anselm8a", "52494646 10040000 57415645 666d7420 14000000 06000100 401f0000 401f0000 "
                 "01000800 00000000 64617461 e8030000"},
    {"anselm8mu", "52494646 10040000 57415645 666d7420 14000000 07000100 401f0000 401f0000 "
                  "01000800 00000000 64617461 e8030000"},
};

TEST(WaveHeader, EverySuffixGivesItsHeaderByteForByte) {
  for (const auto& c : kHeaderCases) {
    SCOPED_TRACE(c.voice);
    const auto format = wave_format_for_voice(c.voice);
    ASSERT_TRUE(format.has_value());
    const auto header = encode_wave_header(*format, 1000);
    const auto expected = from_hex(c.header_for_1000_bytes);
    // A table entry with a digit pair missing or too many stops here, before the loop could index
    // past its end.
    ASSERT_EQ(expected.size(), kWaveHeaderSize);
    for (std::size_t i = 0; i < kWaveHeaderSize; ++i) {
      EXPECT_EQ(header[i], expected[i]) << "byte " << i;
    }
  }
}

TEST(WaveHeader, EmptyAudioCountsOnlyTheHeader) {
  const auto header = encode_wave_header(*wave_format_for_voice("tobiah16"), 0);
  // The RIFF size leaves out its own 8 leading bytes: 48 - 8 = 40. Only the lowest byte of each
  // size is looked at.
  EXPECT_EQ(header[4], 40);
  EXPECT_EQ(header[44], 0);
}

// "Later" means later in the order of precedence, not in the name: "v22x8mu" ends in "8mu", yet
// "22" decides. The winner sets both tag and rate, so the result is PCM and not mu-law at 22050.
TEST(WaveHeader, SuffixesAreFoundAnywhereAndTheLaterOneWins) {
  const struct {
    const char* voice;
    uint16_t tag;
    uint32_t rate;
  } cases[] = {
      {"16tobiah", kFormatPcm, 16000},      // anywhere in the name
      {"anselm8mu", kFormatMuLaw, 8000},    // "8mu" over "8"
      {"voice8a_16", kFormatPcm, 16000},    // "16" over "8a"
      {"v22x8mu", kFormatPcm, 22050},       // "22" over "8mu"
      {"v8_11", kFormatPcm, 11025},         // "11" over "8"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.voice);
    const auto format = wave_format_for_voice(c.voice);
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->format_tag, c.tag);
    EXPECT_EQ(format->samples_per_sec, c.rate);
  }
}

TEST(WaveHeader, NameWithoutSuffixHasNoFormat) {
  // "tobiah1" and "v2_6" do contain digits, but no complete suffix.
  for (const char* voice : {"anselm", "", "tobiah1", "v2_6"}) {
    EXPECT_FALSE(wave_format_for_voice(voice).has_value()) << voice;
  }
}

}  // namespace
}  // namespace kvx::wavegen

// Phoneme records of the regulator: reading SYC_PHO payloads, converting
// their prosody into samples, and pause lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byteio.h"
#include "zezizo1/rgl/rgl_prosody.h"

namespace {

// A SYC_PHO payload: count, label, start pitch, then (ms, change) points.
std::vector<uint8_t> pho(int count, int start_pitch, const std::vector<std::pair<int, int>>& points,
                         const char* label = "a ") {
  // Eight head bytes, then four per point; bytes not set below stay 0. count is written as given
  // and may disagree with the number of points, which the twelve-segment test needs.
  std::vector<uint8_t> p(8 + 4 * points.size());
  kvx::put_le16(p.data(), static_cast<uint16_t>(count));
  p[2] = static_cast<uint8_t>(label[0]);
  p[3] = static_cast<uint8_t>(label[1]);
  kvx::put_le16(p.data() + 4, static_cast<uint16_t>(start_pitch));
  for (size_t k = 0; k < points.size(); ++k) {
    p[8 + 4 * k] = static_cast<uint8_t>(points[k].first);
    p[9 + 4 * k] = static_cast<uint8_t>(static_cast<int8_t>(points[k].second));
  }
  return p;
}

PhoRead read(const std::vector<uint8_t>& p, RglPhoneme* out) {
  return rgl_phoneme_read(p.data(), static_cast<int>(p.size()), out);
}

// 2048 stands for a factor of 1, so both slots return the frequency unchanged and the threshold
// has no effect.
constexpr RglPitchMap kNoMap{{2048, 2048}, {0, 0}, -1};

// Three segments make four targets, a running sum from the start pitch: 100, 110, 105, 105.
TEST(PhonemeRead, PointsAccumulatePitchChanges) {
  RglPhoneme ph{};
  ASSERT_EQ(read(pho(3, 100, {{40, 10}, {30, -5}, {20, 0}}, "ou"), &ph), PhoRead::kOk);
  EXPECT_EQ(ph.points, 4);
  EXPECT_EQ(ph.duration[0], 40);
  EXPECT_EQ(ph.duration[2], 20);
  EXPECT_EQ(ph.target[0], 100);
  EXPECT_EQ(ph.target[1], 110);
  EXPECT_EQ(ph.target[2], 105);
  EXPECT_EQ(ph.target[3], 105);
  EXPECT_EQ(std::string(ph.code, 2), "ou");
  EXPECT_EQ(ph.converted, 0);
}

TEST(PhonemeRead, VoicingFlagsOfTheStartPitch) {
  RglPhoneme ph{};
  // 8192 marks the start as unvoiced and 24576, which is 8192 + 16384, the end. The start target
  // becomes 0 but the sum still runs from 120, hence 130 at the next point.
  ASSERT_EQ(read(pho(2, 8192 + 120, {{40, 10}, {40, 10}}), &ph), PhoRead::kOk);
  EXPECT_EQ(ph.target[0], 0);  // unvoiced start
  EXPECT_EQ(ph.target[1], 130);
  ASSERT_EQ(read(pho(2, 24576 + 120, {{40, 10}, {40, 10}}), &ph), PhoRead::kOk);
  EXPECT_EQ(ph.target[0], 120);
  EXPECT_EQ(ph.target[2], 0);  // unvoiced end
}

TEST(PhonemeRead, TwelveSegmentsKeepTen) {
  std::vector<std::pair<int, int>> points(10, {10, 1});
  RglPhoneme ph{};
  // Twelve segments would need 56 bytes and only 48 are there; the result is kCut and not
  // kMalformed, so the size is held against the ten segments kept. Eleven targets remain, the last
  // 100 + 10.
  EXPECT_EQ(read(pho(12, 100, points), &ph), PhoRead::kCut);
  EXPECT_EQ(ph.points, 11);
  EXPECT_EQ(ph.target[10], 110);
}

TEST(PhonemeRead, PayloadsShorterThanTheirPointsAreRefused) {
  RglPhoneme ph{};
  auto p = pho(3, 100, {{40, 0}, {40, 0}, {40, 0}});
  // Three segments need 8 + 3 * 4 = 20 bytes, so 19 is one byte short.
  for (int size : {0, 7, 8, 19}) EXPECT_EQ(rgl_phoneme_read(p.data(), size, &ph), PhoRead::kMalformed) << size;
  EXPECT_EQ(rgl_phoneme_read(p.data(), 20, &ph), PhoRead::kOk);
  EXPECT_EQ(rgl_phoneme_read(nullptr, 20, &ph), PhoRead::kMalformed);
  // No segments: no prosody.
  EXPECT_EQ(read(pho(0, 100, {}), &ph), PhoRead::kOk);
  EXPECT_EQ(ph.points, 0);
  EXPECT_EQ(read(pho(-3, 100, {}), &ph), PhoRead::kOk);
  EXPECT_EQ(ph.points, 0);
}

TEST(PhonemeConvert, DurationsAndPeriodsInSamples) {
  RglPhoneme ph{};
  ph.points = 3;
  ph.duration[0] = 50;
  ph.duration[1] = 0;
  ph.target[0] = 100;
  ph.target[1] = 0;
  ph.target[2] = -20;
  // The duration factor 2048 is 1, so 50 ms at 16 kHz are 800 samples, and 100 Hz is a period of
  // 160; zero and negative targets both give 0, the unvoiced value.
  rgl_phoneme_convert(&ph, 2048, kNoMap, 16000);
  EXPECT_EQ(ph.duration[0], 800);
  EXPECT_EQ(ph.duration[1], 1);  // at least one sample
  EXPECT_EQ(ph.target[0], 160);
  EXPECT_EQ(ph.target[1], 0);
  EXPECT_EQ(ph.target[2], 0);
  EXPECT_EQ(ph.converted, 1);
}

TEST(PhonemeConvert, LongDurationsSaturate) {
  RglPhoneme ph{};
  ph.points = 2;
  ph.duration[0] = 255;
  ph.target[0] = ph.target[1] = 1;  // 1 Hz at 48 kHz: a period longer than 16 bits
  // The factor 10240 is 5, so 255 ms give 12240 * 5 = 61200 samples, past the 16-bit limit of
  // 32767; the 48000-sample period is held there too.
  rgl_phoneme_convert(&ph, 10240, kNoMap, 48000);
  EXPECT_EQ(ph.duration[0], 32767);
  EXPECT_EQ(ph.target[0], 32767);
}

TEST(PhonemeConvert, PitchMapSlots) {
  // Below 100 Hz: F * 0.5 + 50; above: F * 2 - 100.
  const RglPitchMap map{{4096, 1024}, {-100 * 2048, 50 * 2048}, 100};
  RglPhoneme ph{};
  ph.points = 3;
  ph.duration[0] = ph.duration[1] = 10;
  ph.target[0] = 80;   // -> 90 Hz
  ph.target[1] = 100;  // at the threshold: lower slot -> 100 Hz
  ph.target[2] = 150;  // -> 200 Hz
  rgl_phoneme_convert(&ph, 2048, map, 18000);
  EXPECT_EQ(ph.target[0], 200);
  EXPECT_EQ(ph.target[1], 180);
  EXPECT_EQ(ph.target[2], 90);
  // A map that sends a frequency to 0 or below is held at 1 Hz.
  const RglPitchMap down{{204, 204}, {-1000 * 2048, 0}, 0};
  ph.points = 1;
  // The first conversion set converted, so the flag is cleared before the record is used again.
  ph.converted = 0;
  ph.target[0] = 100;
  rgl_phoneme_convert(&ph, 2048, down, 16000);
  EXPECT_EQ(ph.target[0], 16000);
}

TEST(SilenceSamples, ScaledAndBounded) {
  EXPECT_EQ(rgl_silence_samples(250, 2048, 16000), 4000);
  EXPECT_EQ(rgl_silence_samples(250, 1024, 16000), 2000);
  EXPECT_EQ(rgl_silence_samples(0, 2048, 16000), 0);
  EXPECT_EQ(rgl_silence_samples(-5, 2048, 16000), 0);
  // A pause of 2^40 ms does not fit 32 bits in samples and is held at the largest int32_t.
  EXPECT_EQ(rgl_silence_samples(int64_t{1} << 40, 10240, 48000), 2147483647);
  EXPECT_EQ(rgl_silence_ms(1600, 16000), 100);
  // A rate of 0 gives 0 instead of a division by zero.
  EXPECT_EQ(rgl_silence_ms(1600, 0), 0);
}

}  // namespace

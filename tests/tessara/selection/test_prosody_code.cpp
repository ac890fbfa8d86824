// Prosody codes of half-phonemes: the quantisation of pitch, slope and
// duration, the code of a SYC_PHO payload and the decoders.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tessara/selection/prosody_code.h"
#include "tests/tessara/support/us_bench.h"

namespace {

using Code3 = std::array<int, 3>;

Code3 encoded(int f0, int df, int d) {
  uint8_t code[3];
  prosody_code_encode(code, static_cast<int16_t>(f0), static_cast<int16_t>(df), static_cast<int16_t>(d));
  return {code[0], code[1], code[2]};
}

TEST(ProsodyCode, EncodesTheByteCases) {
  struct Case {
    const char* name;
    int f0, df, d;
    Code3 code;
  };
  const Case cases[] = {
      {"Unvoiced", 0, 0, 100, {0, 128, 51}},
      {"NegativePitchIsUnvoiced", -5, 10, 100, {0, 128, 51}},
      {"FiftyHertzFlat", 50, 0, 100, {1, 128, 51}},
      {"BelowFiftyHertz", 30, 0, 100, {1, 128, 51}},
      {"FourHundredHertzIsTheTop", 400, 0, 100, {255, 128, 51}},
      {"AboveTheTop", 800, 0, 100, {255, 128, 51}},
      {"FiveHundredMs", 100, 0, 500, {86, 128, 255}},
      {"LongerThanFiveHundredMs", 100, 0, 700, {86, 128, 255}},
      {"OneMs", 100, 0, 1, {86, 128, 0}},
      {"NoDurationHasSlopeZeroAndTheStartPitch", 100, 40, 0, {86, 0, 0}},
      {"OctaveUpOverTwelveMsAtTheMeanPitch", 100, 100, 12, {135, 192, 6}},
      {"SteepestRise", 100, 100, 6, {135, 255, 3}},
      {"SteepestFall", 100, -50, 6, {50, 0, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(encoded(c.f0, c.df, c.d), c.code) << c.name;
}

TEST(ProsodyCode, SemitoneSentinels) {
  EXPECT_EQ(semitones(100, 0), PROSODY_NO_VALUE);
  EXPECT_EQ(semitones(-1, 50), PROSODY_NO_VALUE);
  EXPECT_EQ(semitones(0, 50), PROSODY_ZERO_RATIO);
  EXPECT_DOUBLE_EQ(semitones(100, 50), 12.0);
  EXPECT_EQ(semitones_inverse(PROSODY_NO_VALUE, 50), -1.0);
  EXPECT_EQ(semitones_inverse(3, 0), -1.0);
  EXPECT_EQ(semitones_inverse(PROSODY_ZERO_RATIO, 50), 0.0);
  EXPECT_DOUBLE_EQ(semitones_inverse(12, 50), 100.0);
}

std::array<int, 6> code_of(const std::string& payload) {
  std::string bytes = payload;
  uint8_t code[6];
  prosody_code_from_pho(PhoView{reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int>(bytes.size())}, code);
  return {code[0], code[1], code[2], code[3], code[4], code[5]};
}

TEST(ProsodyCode, CodeOfAPhonemePayload) {
  using us_test::pho_payload;
  // Two points: the first half from A, the second from A plus the first change.
  EXPECT_EQ(code_of(pho_payload("a", 100, 0, {{50, 10, 0}, {50, -10, 0}})), (std::array<int, 6>{91, 130, 25, 91, 125, 25}));
  // A = 0: both halves unvoiced, durations kept.
  EXPECT_EQ(code_of(pho_payload("s", 0, 0, {{100, 10, 0}, {100, 5, 0}})), (std::array<int, 6>{0, 128, 51, 0, 128, 51}));
  // Any other point count gives the all-zero code.
  EXPECT_EQ(code_of(pho_payload("a", 100, 0, {{100, 0, 0}})), (std::array<int, 6>{}));
  EXPECT_EQ(code_of(pho_payload("a", 100, 0, {{10, 0, 0}, {10, 0, 0}, {10, 0, 0}})), (std::array<int, 6>{}));
  // A payload cut short of its second point reads as having one.
  EXPECT_EQ(code_of(pho_payload("a", 100, 0, {{50, 10, 0}, {50, -10, 0}}).substr(0, 12)), (std::array<int, 6>{}));
}

TEST(ProsodyCode, DecodingRoundTrips) {
  struct Case {
    int f0, df, d;
  };
  for (const Case c : {Case{200, 20, 80}, Case{120, 0, 40}, Case{90, -15, 150}, Case{300, 60, 30}}) {
    uint8_t code[3];
    prosody_code_encode(code, static_cast<int16_t>(c.f0), static_cast<int16_t>(c.df), static_cast<int16_t>(c.d));
    double f0 = 0, df = 0, d = 0;
    prosody_code_decode(code, &f0, &df, &d);
    // Within the quantisation: 36/255 semitone of pitch (1%), 2 ms of duration.
    EXPECT_NEAR(d, c.d, 2.0) << c.f0;
    EXPECT_NEAR(f0 + df / 2, c.f0 + c.df / 2, 0.012 * c.f0) << c.f0;
    // The change keeps its direction.
    EXPECT_EQ(df > 0.5, c.df > 0) << c.f0;
    // Encoding the decoded values gives the code again (within one step).
    uint8_t again[3];
    prosody_code_encode(again, static_cast<int16_t>(f0 + 0.5), static_cast<int16_t>(df), static_cast<int16_t>(d + 0.5));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(again[k], code[k], 1) << c.f0 << " byte " << k;
  }
  // An unvoiced half decodes to no pitch.
  const uint8_t unvoiced[3] = {0, 128, 51};
  double f0 = -1, df = -1, d = 0;
  prosody_code_decode(unvoiced, &f0, &df, &d);
  EXPECT_EQ(f0, 0.0);
  EXPECT_EQ(df, 0.0);
  EXPECT_NEAR(d, 99.6, 0.1);
  // Outputs are optional.
  prosody_code_decode(unvoiced, nullptr, nullptr, nullptr);
}

TEST(ProsodyCode, PlainDecodingAndPayload) {
  double s = 0, ds = 0, d = 0;
  const uint8_t top[3] = {255, 0, 0};
  prosody_code_decode_plain(top, &s, &ds, &d);
  EXPECT_DOUBLE_EQ(s, 254.0 * 36 / 255);
  EXPECT_EQ(ds, 0.0);
  const uint8_t rising[3] = {1, 255, 128};
  prosody_code_decode_plain(rising, &s, &ds, &d);
  EXPECT_DOUBLE_EQ(s, 0.0);
  EXPECT_DOUBLE_EQ(d, 250.0);
  EXPECT_DOUBLE_EQ(ds, 250.0 * (254.0 * 4 / 255 - 2));

  // A two-point payload from a code, and its code again.
  uint8_t code[6];
  std::string payload = us_test::pho_payload("a", 150, 0, {{60, 12, 0}, {40, -6, 0}});
  prosody_code_from_pho(PhoView{reinterpret_cast<uint8_t*>(payload.data()), static_cast<int>(payload.size())}, code);
  std::string rebuilt(8 + 8, '\0');
  PhoView view{reinterpret_cast<uint8_t*>(rebuilt.data()), static_cast<int>(rebuilt.size())};
  prosody_code_to_pho(code, view);
  EXPECT_EQ(view.stored_count(), 2);
  EXPECT_NEAR(view.first(), 150, 3);
  EXPECT_NEAR(view.position(0), 60, 2);
  EXPECT_NEAR(view.position(1), 40, 2);
  EXPECT_EQ(view.second(), 0);
  // The first half encodes again to its code.
  uint8_t again[6];
  prosody_code_from_pho(view, again);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(again[k], code[k], 1) << k;
}

TEST(ProsodyCode, ScaleAboveAndItsInverse) {
  EXPECT_EQ(scale_above(10, -5, 0, 100), 10);
  EXPECT_EQ(scale_above(10, 0, 0, 100), 10);
  EXPECT_EQ(scale_above(10, 100, 0, 100), 255);
  EXPECT_EQ(scale_above(10, 50, 0, 100), 133);
  EXPECT_DOUBLE_EQ(scale_above_inverse(133, 10, 0, 100), 50.0);
  EXPECT_DOUBLE_EQ(scale_above_inverse(5, 10, 0, 100), 5.0);
}

}  // namespace

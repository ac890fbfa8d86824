// The frame decoder on frames built bit by bit: coefficients by category,
// noise fill, tones, limits on bad frame data, and channels that do not
// disturb one another.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "tests/zezizo1/tds/cmp16sbi/codec_fixture.h"
#include "zezizo1/tds/cmp16sbi/cmp_tables.h"

namespace {

using namespace kvx::voicekit;
using cmp_test::CodecFixture;

const CodecTables kTables = standard_codec_tables();
constexpr int kRate = 16000;

std::vector<int> levels(int level) { return std::vector<int>(16, level); }

// The power level the decoder uses for a level index.
int power(const CmpDecoder& d, int index) { return d.levels[static_cast<size_t>(index)]; }

int noise_size(int noise, int p) { return (noise * p + 65534) >> 17; }

int centroid_size(int p, int centroid) { return (p * centroid + 16384) >> 15; }

// Decodes the fixture's frame `number` alone and returns its coefficients.
std::vector<int16_t> coefficients(CodecFixture& f, CmpDecoder* d, int number) {
  EXPECT_EQ(f.decode(d, number, 1).size(), 256u);
  return std::vector<int16_t>(d->coefficient.begin(), d->coefficient.end());
}

TEST(CmpDecode, ZeroCoefficientsAfterTheClearedOverlapGiveSilence) {
  CodecFixture f(kTables, {cmp_test::silent_frame(31), cmp_test::silent_frame(0)});
  auto d = f.open();
  ASSERT_NE(d, nullptr) << f.messages();
  EXPECT_EQ(f.decode(d.get(), 0, 2), std::vector<int16_t>(512, 0));
}

TEST(CmpDecode, AllNoiseFrameFollowsThePowerAndTheNoiseSigns) {
  CodecFixture f(kTables, {plain_frame(kTables, kCodecNoise, levels(12)), plain_frame(kTables, kCodecNoise, levels(24))});
  auto d = f.open();
  ASSERT_NE(d, nullptr) << f.messages();
  const CmpTables& t = cmp_tables();
  const int noise = d->noise[kCodecNoise];
  int previous = 0;
  int counter = 0;
  for (int frame : {0, 1}) {
    const int size = noise_size(noise, power(*d, frame == 0 ? 12 : 24));
    const std::vector<int16_t> x = coefficients(f, d.get(), frame);
    for (int i = 0; i < 256; ++i, ++counter) ASSERT_EQ(x[i], t.noise[counter] * size) << "frame " << frame << " coefficient " << i;
    EXPECT_GT(size, previous);  // grows with the power
    previous = size;
  }
}

// Regions whose vectors are all symbol 0 (the first four of each frame,
// the others silent): zero coefficients below category 5, noise of the
// category's level in 5 and 6.
TEST(CmpDecode, SymbolZeroGivesZerosOrNoiseByCategory) {
  const int categories[] = {kCodecFine, kCodecMedium, kCodecCoarse, kCodecWide, kCodecNoisy4, kCodecNoisy8};
  std::vector<CodecFrame> frames;
  for (int c : categories) {
    CodecFrame frame = plain_frame(kTables, kCodecSilent, levels(20));
    for (int r = 0; r < 4; ++r) frame.regions[static_cast<size_t>(r)].category = c;
    frames.push_back(frame);
  }
  CodecFixture f(kTables, frames);
  auto d = f.open();
  ASSERT_NE(d, nullptr) << f.messages();
  for (size_t n = 0; n < frames.size(); ++n) {
    const int c = categories[n];
    const int size = c >= CMP_FIRST_NOISY ? noise_size(d->noise[static_cast<size_t>(c)], power(*d, 20)) : 0;
    ASSERT_TRUE(c < CMP_FIRST_NOISY || size > 0);
    const std::vector<int16_t> x = coefficients(f, d.get(), static_cast<int>(n));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(std::abs(x[i]), i < 64 ? size : 0) << "category " << c << ", " << i;
  }
}

TEST(CmpDecode, CodedDigitsTakeCentroidTimesPowerWithTheirSign) {
  CodecTables t = kTables;
  CodecFrame frame = plain_frame(t, kCodecSilent, {20, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23});
  frame.regions[0].category = kCodecFine;
  frame.regions[0].vectors = {{{3, 1}, {true, false}}, {}, {{0, 2}, {false, true}}};
  frame.regions[1].category = kCodecNoisy4;  // nonzero digits coded, zero digits noise
  frame.regions[1].vectors = {{{1, 0, 0, 1}, {false, false, false, true}}};
  CodecFixture f(t, {frame});
  auto d = f.open();
  ASSERT_NE(d, nullptr) << f.messages();
  const std::vector<int16_t> x = coefficients(f, d.get(), 0);
  const int p0 = power(*d, 20);
  const int p1 = power(*d, 23);
  EXPECT_EQ(x[0], -centroid_size(p0, 16384));  // digit 3: 2.0, negative
  EXPECT_EQ(x[1], centroid_size(p0, 4096));    // digit 1: 0.5
  EXPECT_EQ(x[2], 0);
  EXPECT_EQ(x[5], -centroid_size(p0, 8192));   // vector 2, digit 2: 1.0
  EXPECT_EQ(x[16], centroid_size(p1, 8192));
  EXPECT_EQ(x[19], -centroid_size(p1, 8192));
  const int noise = noise_size(d->noise[kCodecNoisy4], p1);
  for (int i : {17, 18, 20, 31}) EXPECT_EQ(std::abs(x[i]), noise) << i;
}

// The magnitude of the spectrum of samples at a frequency.
double magnitude_at(const std::vector<int16_t>& s, double hz) {
  std::complex<double> sum;
  for (size_t n = 0; n < s.size(); ++n) sum += static_cast<double>(s[n]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * n / kRate);
  return std::abs(sum);
}

double peak_frequency(const std::vector<int16_t>& s) {
  double best = 0;
  double best_hz = 0;
  for (double hz = 10; hz < kRate / 2; hz += kRate / 1024.0 / 4) {
    const double m = magnitude_at(s, hz);
    if (m > best) {
      best = m;
      best_hz = hz;
    }
  }
  return best_hz;
}

double rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(s.size()));
}

// Frames of one coefficient k, decoded in one call; the samples after the
// first frame.
std::vector<int16_t> tone(int k, int digit, int level) {
  CodecFixture f(kTables, std::vector<CodecFrame>(6, tone_frame(kTables, k, digit, level, level - 15)));
  auto d = f.open();
  EXPECT_NE(d, nullptr) << f.messages();
  if (d == nullptr) return {};
  std::vector<int16_t> s = f.decode(d.get(), 0, 6);
  return std::vector<int16_t>(s.begin() + 256, s.end());
}

TEST(CmpDecode, OneCoefficientRepeatedIsATone) {
  for (int k : {3, 40, 100, 171, 250}) {
    const std::vector<int16_t> s = tone(k, 2, 15);
    ASSERT_EQ(s.size(), 1280u);
    const double want = (k + 0.5) * kRate / 512.0;
    EXPECT_NEAR(peak_frequency(s), want, kRate / 512.0) << "coefficient " << k;
  }
}

TEST(CmpDecode, ToneLevelFollowsCentroidTimesPower) {
  const double base = rms(tone(40, 2, 15));     // centroid 1.0
  const double twice = rms(tone(40, 3, 15));    // centroid 2.0
  const double louder = rms(tone(40, 2, 23));   // 8 levels of 2.5 dB: 20 dB
  ASSERT_GT(base, 10.0);
  EXPECT_NEAR(twice / base, 2.0, 0.1);
  EXPECT_NEAR(louder / base, 10.0, 0.5);
}

TEST(CmpDecode, EachCallStartsWithAClearedOverlap) {
  const CodecFrame loud = tone_frame(kTables, 30, 3, 15, 0);
  CodecFixture f(kTables, {loud, loud, loud});
  auto d = f.open();
  ASSERT_NE(d, nullptr);
  const std::vector<int16_t> all = f.decode(d.get(), 0, 3);
  const std::vector<int16_t> tail = f.decode(d.get(), 1, 2);
  EXPECT_EQ(f.decode(d.get(), 1, 2), tail);
  EXPECT_NE(std::vector<int16_t>(all.begin() + 256, all.begin() + 512), std::vector<int16_t>(tail.begin(), tail.begin() + 256));
  // Frames 1 and 2 of the long call overlap alike: from frame 2 on they agree.
  EXPECT_EQ(std::vector<int16_t>(all.begin() + 512, all.end()), std::vector<int16_t>(tail.begin() + 256, tail.end()));
}

TEST(CmpDecode, OnlyWholeFramesWithinTheCountAreWritten) {
  CodecFixture f(kTables, std::vector<CodecFrame>(3, tone_frame(kTables, 30, 2, 15, 0)));
  auto d = f.open();
  ASSERT_NE(d, nullptr);
  std::vector<int16_t> out(768, 7);
  const auto* frames = reinterpret_cast<const uint8_t*>(f.signal().data());
  EXPECT_EQ(cmp_decode(d.get(), frames, f.signal().size(), out.data(), 3, 600, 0), 512);
  EXPECT_EQ(out[512], 7);
  EXPECT_EQ(cmp_decode(d.get(), frames, f.signal().size(), out.data(), 3, 255, 0), 0);
}

TEST(CmpDecode, FramesBeyondTheSequenceOrTheSignalAreRefused) {
  CodecFixture f(kTables, std::vector<CodecFrame>(3, cmp_test::silent_frame()));
  auto d = f.open();
  ASSERT_NE(d, nullptr);
  std::vector<int16_t> out(1024);
  const auto* frames = reinterpret_cast<const uint8_t*>(f.signal().data());
  const size_t bytes = f.signal().size();
  const struct {
    const char* name;
    size_t bytes;
    int count;
    int first;
  } cases[] = {
      {"past the sequence", bytes, 2, 2},
      {"past the bytes", 64, 3, 0},
      {"a negative first frame", bytes, 1, -1},
      {"a negative count", bytes, -1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(cmp_decode(d.get(), frames, c.bytes, out.data(), c.count, 1024, c.first), -1) << c.name;
  EXPECT_EQ(cmp_decode(d.get(), frames, bytes, out.data(), 3, 1024, 0), 768);
}

TEST(CmpDecode, PowerIndexesAreKeptWithinTheLevels) {
  // Region 1 climbs past the last level, region 2 falls below 0.
  std::vector<int> lv = levels(31);
  lv[1] = 46;
  lv[2] = 30;
  for (int r = 3; r < 16; ++r) lv[static_cast<size_t>(r)] = 30;
  CodecFrame high = plain_frame(kTables, kCodecNoise, lv);
  std::vector<int> low = levels(0);
  low[1] = -5;
  CodecFrame below = plain_frame(kTables, kCodecNoise, low);
  CodecFixture f(kTables, {high, below});
  auto d = f.open();
  ASSERT_NE(d, nullptr);
  const int noise = d->noise[kCodecNoise];
  std::vector<int16_t> x = coefficients(f, d.get(), 0);
  EXPECT_EQ(std::abs(x[16]), noise_size(noise, power(*d, 31)));  // 46 takes the last level
  EXPECT_EQ(std::abs(x[32]), noise_size(noise, power(*d, 30)));  // 46 - 16 = 30: the sum is not cut
  x = coefficients(f, d.get(), 1);
  EXPECT_EQ(std::abs(x[16]), noise_size(noise, power(*d, 0)));  // -5 becomes 0
}

// Every region of category 3 with every digit 1: 32 bits a region after 20
// bits of powers. Region 7's first vector runs out in its signs.
TEST(CmpDecode, ACodePastTheFramesBitsZeroesTheRest) {
  CodecFrame frame = plain_frame(kTables, kCodecWide, levels(20));
  for (CodecRegion& r : frame.regions)
    r.vectors.assign(2, CodecVector{std::vector<int>(8, 1), std::vector<bool>(8, false)});
  const std::string bytes = frame_bits(kTables, frame).bytes(256);
  CodecFixture f(kTables, bytes, {frame_categories(frame)});
  auto d = f.open();
  ASSERT_NE(d, nullptr) << f.messages();
  const std::vector<int16_t> x = coefficients(f, d.get(), 0);
  const int size = centroid_size(power(*d, 20), 8192);
  for (int i = 0; i < 112; ++i) ASSERT_EQ(x[i], size) << i;
  for (int i = 112; i < 256; ++i) ASSERT_EQ(x[i], 0) << i;
}

TEST(CmpDecode, ADigitBeyondTheCentroidsGivesZero) {
  // Category 0 with three centroids but 16 codes: symbol 10 is the digits
  // 3 (beyond) and 1.
  CodecTables t = kTables;
  t.categories[kCodecFine].centroids = {0.0, 1.0, 2.0};
  CodecFrame frame = plain_frame(t, kCodecSilent, levels(20));
  BitWriter w = frame_bits(t, frame);
  w.put(10, 4);
  w.bit(false);
  w.bit(true);  // digit 1 negative
  std::vector<int> cats(16, kCodecSilent);
  cats[0] = kCodecFine;
  CodecFixture f(t, w.bytes(256), {cats});
  auto d = f.open();
  ASSERT_NE(d, nullptr) << f.messages();
  const std::vector<int16_t> x = coefficients(f, d.get(), 0);
  EXPECT_EQ(x[0], 0);
  EXPECT_EQ(x[1], -centroid_size(power(*d, 20), 8192));
}

// Regions whose category has no quantiser or no vector codes are zero,
// never noise, and take no bits.
TEST(CmpDecode, RegionsWithoutQuantiserOrCodesAreZero) {
  CodecTables t = kTables;
  t.categories[kCodecNoisy4].codes.clear();
  CodecFrame frame = plain_frame(t, kCodecNoise, levels(20));
  frame.regions[1].category = kCodecNoisy4;  // no vector codes
  frame.regions[2].category = 9;             // beyond the eight QMLT records
  frame.regions[3].category = kCodecFine;
  frame.regions[3].vectors = {{{2, 0}, {}}};
  const std::string bytes = frame_bits(t, [&] {
                              CodecFrame known = frame;
                              known.regions[2].category = kCodecSilent;
                              return known;
                            }()).bytes(256);
  CodecFixture f(t, bytes, {frame_categories(frame)});
  f.rewrite("v.noise", "10\n0 0 0 0 0 .25 .5 .7 .9 .9\n");
  auto d = f.open();
  ASSERT_NE(d, nullptr) << f.messages();
  const std::vector<int16_t> x = coefficients(f, d.get(), 0);
  for (int i = 16; i < 48; ++i) EXPECT_EQ(x[i], 0) << i;
  EXPECT_EQ(x[48], centroid_size(power(*d, 20), 8192));  // the bits after them still line up
  EXPECT_NE(x[0], 0);
}

// Two decoders of the same dictionary, called in turn, give what each gives
// alone: buffers and noise signs are their own.
TEST(CmpDecode, InterleavedChannelsDecodeAsAlone) {
  std::vector<CodecFrame> frames;
  for (int i = 0; i < 8; ++i) {
    CodecFrame fr = plain_frame(kTables, kCodecNoise, levels(10 + i));
    fr.regions[2].category = i % 2 == 0 ? kCodecNoisy4 : kCodecNoisy8;
    fr.regions[4].category = kCodecFine;
    fr.regions[4].vectors = {{{i % 4, 1}, {true, false}}};
    frames.push_back(fr);
  }
  CodecFixture f(kTables, frames);
  auto alone = f.open();
  ASSERT_NE(alone, nullptr);
  std::vector<std::vector<int16_t>> want;
  for (int first = 0; first < 8; first += 2) want.push_back(f.decode(alone.get(), first, 2));
  auto a = f.open();
  auto b = f.open();
  ASSERT_NE(b, nullptr);
  for (int first = 0; first < 8; first += 2) {
    f.decode(b.get(), 7 - first, 1);
    EXPECT_EQ(f.decode(a.get(), first, 2), want[static_cast<size_t>(first / 2)]) << first;
    f.decode(b.get(), first, 2);
  }
}

}  // namespace

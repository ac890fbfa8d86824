// The codec's constant tables against entries worked out by hand, and its
// fixed-point FFT and inverse MLT against double-precision models of the
// same transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "zezizo1/tds/cmp16sbi/cmp_imlt.h"
#include "zezizo1/tds/cmp16sbi/cmp_tables.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The entries show how values become integers: they are truncated toward zero. 0.85 x 32768 =
// 27852.8 gives 27852, and c1[0] = -11620.7 gives -11620. Positive full scale, 32768, does not fit
// in 16 bits and is clipped to 32767, while -32768 fits and stays.
TEST(CmpTables, EntriesWorkedOutByHand) {
  const CmpTables& t = cmp_tables();
  struct Entry {
    const char* name;
    int got;
    int want;
  } entries[] = {
      {"fc[0], 32768 clipped", t.fc[0], 32767},
      {"fs[32], 32768 clipped", t.fs[32], 32767},
      {"fc[16]", t.fc[16], 23170},
      {"fc[64]", t.fc[64], -32768},
      {"fs[0]", t.fs[0], 0},
      {"c2[0], 0.85 x 32768", t.c2[0], 27852},
      {"s2[0]", t.s2[0], 0},
      {"c2[127]", t.c2[127], 341},
      {"s2[127]", t.s2[127], 27850},
      {"c1[0], sign -1", t.c1[0], -11620},
      {"s1[0]", t.s1[0], -11549},
      {"c1[1], sign +1", t.c1[1], 11761},
      {"s1[127]", t.s1[127], -11478},
      {"window[0]", t.window[0], 71},
      {"window[1]", t.window[1], 213},
      {"window[254]", t.window[254], 23169},
      {"window[255]", t.window[255], 23170},
  };
  for (const Entry& e : entries) EXPECT_EQ(e.got, e.want) << e.name;
}

TEST(CmpTables, StageIndexesListEveryGroupOfEveryStage) {
  const CmpTables& t = cmp_tables();
  std::vector<int> want;
  // A stage of h groups takes h entries, 1 + 2 + ... + 64 = 127 in all, so its first entry is at
  // index h - 1. For h = 2 these are indexes 1 and 2, with twiddle indexes 0 and 1 x 64 / 2 = 32.
  for (int h = 1; h <= 64; h *= 2)
    for (int j = 0; j < h; ++j) want.push_back(j * 64 / h);
  ASSERT_EQ(want.size(), 127u);
  EXPECT_EQ(std::vector<int>(t.stage.begin(), t.stage.end()), want);
  EXPECT_EQ(t.stage[1], 0);    // h = 2
  EXPECT_EQ(t.stage[2], 32);
  EXPECT_EQ(t.stage[126], 63);  // h = 64, j = 63
}

TEST(CmpTables, NoiseSignsAreABalancedPeriodicSequence) {
  const CmpTables& t = cmp_tables();
  int plus = 0;
  for (int8_t s : t.noise) {
    ASSERT_TRUE(s == 1 || s == -1);
    plus += s == 1;
  }
  EXPECT_EQ(plus, 2049);  // one period of 4095 holds 2048 ones; the last sign repeats the first
  EXPECT_EQ(t.noise[4095], t.noise[0]);
  int changes = 0;
  for (int i = 1; i < CMP_NOISE_SIGNS; ++i) changes += t.noise[i] != t.noise[i - 1];
  // Independent signs would change at about half of the 4095 steps, near 2048, so 1800 leaves some
  // room.
  EXPECT_GT(changes, 1800);  // not long runs of one sign
}

// Both ends of the range are included, and amplitude must fit in 16 bits. The generator is passed
// by reference, so successive calls continue one sequence instead of repeating it.
std::vector<int16_t> random_values(std::mt19937& rng, int n, int amplitude) {
  std::uniform_int_distribution<int> d(-amplitude, amplitude);
  std::vector<int16_t> v(static_cast<size_t>(n));
  for (int16_t& x : v) x = static_cast<int16_t>(d(rng));
  return v;
}

// The list must not be empty, or the division gives NaN.
double rms(const std::vector<double>& a) {
  double s = 0;
  for (double x : a) s += x * x;
  return std::sqrt(s / static_cast<double>(a.size()));
}

TEST(CmpTransform, FftFollowsTheDiscreteFourierTransform) {
  std::mt19937 rng(7);
  // Inputs up to 200 have an rms near 115, so a part of a bin is typically about 115 x sqrt(128) =
  // 1300. That is far from 16-bit wrap, which would hide the rounding error measured here.
  std::vector<int16_t> re = random_values(rng, CMP_FFT_POINTS, 200);
  std::vector<int16_t> im = random_values(rng, CMP_FFT_POINTS, 200);
  std::vector<std::complex<double>> want(CMP_FFT_POINTS);
  for (int m = 0; m < CMP_FFT_POINTS; ++m)
    for (int n = 0; n < CMP_FFT_POINTS; ++n)
      want[m] += std::complex<double>(re[n], im[n]) * std::polar(1.0, -2.0 * kPi * n * m / CMP_FFT_POINTS);
  // The transform overwrites its input, so the model has to be computed before this call. The bins
  // come out in natural order and compare index by index.
  cmp_fft(re.data(), im.data());
  std::vector<double> error;
  for (int m = 0; m < CMP_FFT_POINTS; ++m) {
    error.push_back(re[m] - want[m].real());
    error.push_back(im[m] - want[m].imag());
  }
  EXPECT_LT(rms(error), 3.0);
}

TEST(CmpTransform, FftWrapsAt16BitsWithoutScaling) {
  // A constant input sums into bin 0, doubling at every stage; the last
  // stage adds 19200 and 19199 (the twiddle 32767 loses a little), and
  // 38399 wraps to 38399 - 65536.
  std::vector<int16_t> re(CMP_FFT_POINTS, 300);
  std::vector<int16_t> im(CMP_FFT_POINTS, 0);
  cmp_fft(re.data(), im.data());
  // The wrapped sum is -27137. A saturating addition would give 32767 and fail here.
  EXPECT_EQ(re[0], 38399 - 65536);
  EXPECT_EQ(im[0], 0);
}

// The inverse MLT of one frame in double precision, with the same scales
// as the fixed-point one and exact trigonometry.
std::vector<double> imlt_model(const std::vector<int16_t>& x, std::vector<double>* overlap) {
  // Folds 256 coefficients into 128 complex points, transforms them, then rotates and windows the
  // result. The overlap is both input and output, so frames must be passed in order with the same
  // vector.
  const int n = CMP_FFT_POINTS;
  std::vector<std::complex<double>> z(n);
  for (int k = 0; k < n; ++k) {
    const double sign = k % 2 == 0 ? -1.0 : 1.0;
    const double theta = kPi / 4 - kPi * (4.0 * k + 1) / 1024;
    const double c1 = sign * 16384 * std::cos(theta);
    const double s1 = sign * 16384 * std::sin(theta);
    // Pairs an even coefficient counted from the bottom with an odd one from the top: k = 0 takes
    // 0 and 255, k = 127 takes 254 and 1, so each of the 256 is used once.
    const double even = x[2 * k];
    const double odd = x[255 - 2 * k];
    // The factors carry 16384 and the divisor is 8192, which leaves a gain of 2.
    z[k] = {(-(even * s1) - odd * c1) / 8192, (even * c1 - odd * s1) / 8192};
  }
  std::vector<std::complex<double>> f(n);
  for (int m = 0; m < n; ++m)
    for (int j = 0; j < n; ++j) f[m] += z[j] * std::polar(1.0, -2.0 * kPi * j * m / n);
  std::vector<double> y(256);
  for (int k = 0; k < n; ++k) {
    const double c2 = 0.85 * std::cos(kPi * k / 256);
    const double s2 = 0.85 * std::sin(kPi * k / 256);
    const double re = f[k].imag() * s2 + f[k].real() * c2;
    const double im = f[k].imag() * c2 - f[k].real() * s2;
    const double we = std::numbers::sqrt2 * std::sin(kPi * (2 * k + 0.5) / 512);
    const double wo = std::numbers::sqrt2 * std::sin(kPi * (255 - 2 * k + 0.5) / 512);
    // Both output samples need the overlap of the previous frame, so it is replaced by the new
    // imaginary part only after they are computed.
    y[2 * k] = (*overlap)[k] * wo + we * re;
    y[255 - 2 * k] = we * (*overlap)[k] - wo * re;
    (*overlap)[k] = im;
  }
  return y;
}

TEST(CmpTransform, InverseMltStaysNearADoublePrecisionModel) {
  std::mt19937 rng(11);
  std::vector<int16_t> overlap(CMP_FFT_POINTS, 0);
  std::vector<double> model_overlap(CMP_FFT_POINTS, 0.0);
  std::vector<double> error;
  double peak = 0;
  // The first frame starts from a zero overlap; the later ones test what is carried over. Each
  // side keeps its own overlap, so the fixed-point error carries across frames as it does in
  // decoding.
  for (int frame = 0; frame < 6; ++frame) {
    const std::vector<int16_t> x = random_values(rng, 256, 100);
    std::vector<int16_t> y(256);
    cmp_imlt(x.data(), overlap.data(), y.data());
    const std::vector<double> want = imlt_model(x, &model_overlap);
    for (int i = 0; i < 256; ++i) {
      error.push_back(y[i] - want[i]);
      peak = std::max(peak, std::abs(want[i]));
    }
  }
  // Without this check a near-silent output could pass the error limit below.
  EXPECT_GT(peak, 1000.0);  // moderate, but far above the rounding
  EXPECT_LT(rms(error), 6.0);  // measured 3.9: the rounding of seven FFT stages
}

TEST(CmpTransform, ZeroCoefficientsAfterAClearedOverlapGiveSilence) {
  std::vector<int16_t> x(256, 0);
  std::vector<int16_t> overlap(CMP_FFT_POINTS, 0);
  // The 99s make any sample the transform fails to write show up.
  std::vector<int16_t> y(256, 99);
  cmp_imlt(x.data(), overlap.data(), y.data());
  EXPECT_EQ(y, std::vector<int16_t>(256, 0));
  EXPECT_EQ(overlap, std::vector<int16_t>(CMP_FFT_POINTS, 0));
}

}  // namespace

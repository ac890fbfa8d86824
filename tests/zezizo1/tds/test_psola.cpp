// Overlap-add building blocks: the half-window table and its look-up, the
// synthesis periods of one analysis period, and one overlap-added period.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "base/byteio.h"
#include "zezizo1/tds/psola.h"

namespace {

// Returns a fresh copy on each call, so a test may damage its table without touching another's.
std::vector<uint8_t> table() {
  std::vector<uint8_t> t(psola_table_size(PSOLA_WINDOW_MIN, PSOLA_WINDOW_MAX));
  psola_table_build(t.data(), PSOLA_WINDOW_MIN, PSOLA_WINDOW_MAX);
  return t;
}

// There is one 4-byte entry for every length, stored or not, so length 24 is entry 4 when the
// minimum is 20. The length must lie within the table's range, as nothing here checks it.
int32_t offset_of(const std::vector<uint8_t>& t, int len) {
  return kvx::get_le32s(t.data() + PSOLA_TABLE_OFFSETS_AT + 4 * (len - PSOLA_WINDOW_MIN));
}

TEST(WindowTable, SeventeenStoredLengthsIn6430Bytes) {
  int lengths[32];
  const int n = psola_stored_lengths(20, 400, lengths, 32);
  // The upper end of the range is stored as well, although 392 lies close below it.
  EXPECT_EQ(std::vector<int>(lengths, lengths + n),
            (std::vector<int>{20, 24, 29, 35, 43, 52, 63, 77, 94, 115, 141, 173, 212, 260, 319, 392, 400}));
  const auto t = table();
  // The 381 lengths from 20 to 400 take 1524 bytes of offsets after two 4-byte words, so the
  // windows begin at 1532. The seventeen lengths add up to 2449 samples, or 4898 bytes, which
  // brings the total to 6430.
  ASSERT_EQ(t.size(), 6430u);
  EXPECT_EQ(kvx::get_le32s(t.data()), 6430);
  EXPECT_EQ(kvx::get_le32s(t.data() + 4), 2);
  EXPECT_EQ(offset_of(t, 20), 1532);
  EXPECT_EQ(offset_of(t, 24), 1532 + 40);
  EXPECT_EQ(offset_of(t, 400), 6430 - 800);
  EXPECT_TRUE(psola_table_valid(t.data(), 6430, 20, 400));
}

TEST(WindowTable, StoredWindowsFallFrom32767ToZero) {
  const auto t = table();
  PsolaWindowScratch scratch;
  const int16_t* w20 = psola_window_get(t.data(), 20, &scratch);
  EXPECT_EQ(w20[0], 32767);
  EXPECT_EQ(w20[10], 16383);  // 32767 * 0.5
  EXPECT_LT(w20[19], 300);
  // 24 after 20: two samples of 32767, the 20-sample taper, two zeros.
  const int16_t* w24 = reinterpret_cast<const int16_t*>(t.data() + offset_of(t, 24));
  EXPECT_EQ(w24[0], 32767);
  EXPECT_EQ(w24[1], 32767);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(w24[2 + k], w20[k]) << k;
  EXPECT_EQ(w24[22], 0);
  EXPECT_EQ(w24[23], 0);
  // Checks only that a window never rises: neighbours may be equal, as the two leading samples of
  // 24 are.
  for (int len = 20; len < 400; ++len) {
    const int16_t* w = psola_window_get(t.data(), len, &scratch);
    for (int k = 1; k < len; ++k) ASSERT_LE(w[k], w[k - 1]) << len << " " << k;
  }
}

TEST(WindowTable, LengthsBetweenStoredOnesShareOffsetsInTheLongerWindow) {
  const auto t = table();
  // The surplus of the longer window is halved and rounded down: (24 - 21) / 2 and (24 - 22) / 2
  // are both one sample, or 2 bytes, and (24 - 23) / 2 is none.
  EXPECT_EQ(offset_of(t, 21), offset_of(t, 24) + 2);
  EXPECT_EQ(offset_of(t, 22), offset_of(t, 24) + 2);
  EXPECT_EQ(offset_of(t, 23), offset_of(t, 24));
  PsolaWindowScratch scratch;
  EXPECT_EQ(psola_window_get(t.data(), 21, &scratch), psola_window_get(t.data(), 22, &scratch));
}

TEST(WindowTable, ShortAndLongWindowsAreBuiltInScratch) {
  const auto t = table();
  // Two scratches are needed: a window built in one would overwrite the window it is compared with
  // if both lived there.
  auto scratch = std::make_unique<PsolaWindowScratch>();
  PsolaWindowScratch other;
  const int16_t* w20 = psola_window_get(t.data(), 20, &other);
  const int16_t* w10 = psola_window_get(t.data(), 10, scratch.get());
  EXPECT_EQ(w10, scratch->samples);
  // Below the stored range the length is doubled until it fits, and the samples are thinned to
  // match: 10 takes every second sample of 20.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(w10[i], w20[2 * i]) << i;

  const int16_t* w250 = psola_window_get(t.data(), 250, &other);
  const int16_t* w500 = psola_window_get(t.data(), 500, scratch.get());
  for (int i = 0; i < 250; ++i) {
    EXPECT_EQ(w500[2 * i], w250[i]) << i;
    // Past its last sample the shorter window counts as 0, so the final sample of 500 is half of
    // w250[249].
    const int next = i + 1 < 250 ? w250[i + 1] : 0;
    EXPECT_EQ(w500[2 * i + 1], (w250[i] + next) / 2) << i;
  }
  // The longest period is served whole: 3200 from the window of 400.
  const int16_t* w3200 = psola_window_get(t.data(), 3200, scratch.get());
  // 3200 is 400 doubled three times. The same scratch is reused here, so w500 no longer holds its
  // samples.
  EXPECT_EQ(w3200[0], 32767);
  for (int k = 1; k < 3200; ++k) ASSERT_LE(w3200[k], w3200[k - 1]) << k;
  EXPECT_EQ(psola_window_get(t.data(), 0, scratch.get()), nullptr);
  EXPECT_EQ(psola_window_get(t.data(), 3201, scratch.get()), nullptr);
  EXPECT_EQ(psola_window_get(t.data(), -4, scratch.get()), nullptr);
}

TEST(WindowTable, DamagedTablesAreRefused) {
  auto t = table();
  // The table itself is intact here; only the length passed in is one byte short of the size it
  // states.
  EXPECT_FALSE(psola_table_valid(t.data(), 6429, 20, 400));
  auto bad_size = t;
  kvx::put_le32(bad_size.data(), 6000);
  EXPECT_FALSE(psola_table_valid(bad_size.data(), 6430, 20, 400));
  auto bad_offset = t;
  // Entry 380 belongs to length 400. Starting at 6428 it would leave 2 bytes for a window that
  // needs 800.
  kvx::put_le32(bad_offset.data() + PSOLA_TABLE_OFFSETS_AT + 4 * 380, 6430 - 2);
  EXPECT_FALSE(psola_table_valid(bad_offset.data(), 6430, 20, 400));
  auto odd_offset = t;
  // An odd offset would misalign the 16-bit samples.
  kvx::put_le32(odd_offset.data() + PSOLA_TABLE_OFFSETS_AT, 1533);
  EXPECT_FALSE(psola_table_valid(odd_offset.data(), 6430, 20, 400));
  auto into_header = t;
  // Offset 8 is even and inside the table, but it points among the offsets and not at a window.
  kvx::put_le32(into_header.data() + PSOLA_TABLE_OFFSETS_AT, 8);
  EXPECT_FALSE(psola_table_valid(into_header.data(), 6430, 20, 400));
}

// One row for psola_period_count: the arguments, then the expected result. Factors are Q11, so
// 2048 is 1.0, 4096 is 2.0 and 10240 is 5.0; carried is synthesis time in samples brought over
// from earlier periods.
struct CountCase {
  const char* name;
  int a, p, d, a2, p2, carried;
  int count, first, increment, carried_after;
  bool too_low;
};

class PeriodCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(PeriodCount, Table) {
  const CountCase& c = GetParam();
  // Starts as true so that the rows expecting false also prove that the call writes it.
  bool too_low = true;
  const TdsPeriods s = psola_period_count(c.a, c.p, c.d, c.a2, c.p2, c.carried, &too_low);
  EXPECT_EQ(s.count, c.count);
  EXPECT_EQ(s.first, c.first);
  EXPECT_EQ(s.increment, c.increment);
  EXPECT_EQ(s.carried, c.carried_after);
  EXPECT_EQ(too_low, c.too_low);
}

// In carried_time_completes the 15 samples of time join the 150 carried; 165 holds one period of
// 160 and leaves 5. In pitch_too_low, 2000 samples at factor 0.5 would make 4000, so the period is
// held at 3200 and the carried time stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodCount,
    ::testing::Values(CountCase{"neutral", 160, 2048, 2048, 160, 2048, 0, 1, 160, 0, 0, false},
                      CountCase{"pitch_doubled", 160, 4096, 2048, 160, 4096, 0, 2, 80, 0, 0, false},
                      CountCase{"duration_doubled", 160, 2048, 4096, 160, 2048, 0, 2, 160, 0, 0, false},
                      // 204 * 160 >> 11 = 15 samples of time: the period is dropped.
                      CountCase{"strong_acceleration", 160, 2048, 204, 160, 2048, 0, 0, 0, 0, 15, false},
                      CountCase{"carried_time_completes", 160, 2048, 204, 160, 2048, 150, 1, 160, 0, 5, false},
                      CountCase{"pitch_too_low", 2000, 1024, 2048, 2000, 1024, 7, 1, 3200, 0, 7, true},
                      CountCase{"empty_period", 0, 2048, 2048, 160, 2048, 9, 0, 0, 0, 9, false},
                      CountCase{"negative_period", -30, 2048, 2048, 160, 2048, 9, 0, 0, 0, 9, false},
                      // Four samples at factor 5.0 give no synthesis sample.
                      CountCase{"vanishing_period", 4, 10240, 2048, 160, 2048, 3, 0, 0, 0, 3, false},
                      // Factors out of range are held at 0.1 and 5.0.
                      CountCase{"factor_zero_held", 20, 0, 2048, 20, 0, 0, 0, 0, 0, 20, false},
                      // The next period twice as long: periods grow by 16
                      // samples at most (a 16-bit Q11 increment).
                      CountCase{"growing", 160, 2048, 4096, 320, 2048, 0, 2, 160, 32767, -80, false},
                      // Periods that cannot grow end the count.
                      CountCase{"no_progress", 5, 10240, 10240, 1, 10240, 0, 1, 1, -2048, 24, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeriodLength, IncrementAndCap) {
  const TdsPeriods s{3, 160, 1024, 0, 0};
  EXPECT_EQ(psola_period_length(s, 0), 160);
  EXPECT_EQ(psola_period_length(s, 1), 161);  // (1024 + 1024) >> 11
  // The increment is Q11 and rounded by adding 1024. At index 2 the sum is 3072, which still
  // shifts down to 1.
  EXPECT_EQ(psola_period_length(s, 2), 161);
  const TdsPeriods big{2, 3200, 32767, 0, 0};
  // The increment would add 16 samples, but the length is capped at 3200.
  EXPECT_EQ(psola_period_length(big, 1), 3200);
}

TEST(OverlapAdd, ComplementaryWindowsRebuildAFlatSignal) {
  const auto t = table();
  PsolaWindowScratch a;
  const int16_t* w = psola_window_get(t.data(), 160, &a);
  std::vector<int16_t> flat(400, 10000), out(160);
  psola_ola_period(out.data(), flat.data(), flat.data(), 160, w, 160, w, 160);
  // The tolerance of 4 percent is needed because 160 is not a stored length: its window is cut
  // from 173, starting 6 samples in, so the two halves do not add up to exactly one.
  for (int k = 0; k < 160; ++k) EXPECT_NEAR(out[k], 10000, 400) << k;
}

TEST(OverlapAdd, ShortWindowsLeaveAGapOfZeros) {
  const auto t = table();
  PsolaWindowScratch sl, sr;
  const int16_t* wl = psola_window_get(t.data(), 30, &sl);
  const int16_t* wr = psola_window_get(t.data(), 40, &sr);
  std::vector<int16_t> left(30, 20000), right(40, -20000), out(100, 7);
  psola_ola_period(out.data(), left.data(), right.data(), 100, wl, 30, wr, 40);
  EXPECT_EQ(out[0], 19999);  // 20000 * 32767 >> 15
  // The right segment starts at 100 - 40 = 60 and the left ends at 30. The buffer was filled with
  // 7, so the zeros must have been written.
  for (int k = 30; k < 60; ++k) EXPECT_EQ(out[k], 0) << k;
  // The shift rounds down, not towards zero: -19999.4 becomes -20000, where the positive side gave
  // 19999.
  EXPECT_EQ(out[99], -20000);  // the right segment ends at the mark, window 32767
  EXPECT_LE(out[62], 0);
  EXPECT_GT(out[62], -2000);
}

TEST(OverlapAdd, SumsSaturate) {
  std::vector<int16_t> loud(20, 32767), out(20);
  // Both windows near their full value over the whole period.
  const std::vector<int16_t> ones(20, 32767);
  // Two full-scale products add up to 65532 after the shift, twice what a sample can hold, so each
  // one must be clamped.
  psola_ola_period(out.data(), loud.data(), loud.data(), 20, ones.data(), 20, ones.data(), 20);
  for (int16_t v : out) EXPECT_EQ(v, 32767);
}

// Every sample of a period as the definition gives it: the left segment
// faded out, the right one ending at t faded in by its window read
// backwards, their sum shifted by 15 and saturated. Lengths around the
// eight-sample steps the loops may take, loud random samples.
TEST(OverlapAdd, EverySampleIsTheWindowedSum) {
  // A fixed seed repeats the same samples on every run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> sample(-32768, 32767), weight(0, 32767);
  auto noise = [&](int n, std::uniform_int_distribution<int>& d) {
    std::vector<int16_t> v(static_cast<size_t>(n));
    for (int16_t& x : v) x = static_cast<int16_t>(d(random));
    return v;
  };
  // The lengths cover a missing left or right segment, overlaps, and gaps: with 40, 10 and 12,
  // samples 10 to 27 belong to neither segment and must be 0.
  const struct {
    int t, len_l, len_r;
  } cases[] = {{1, 1, 1},    {7, 7, 7},     {8, 8, 8},    {9, 5, 9},     {17, 17, 3},   {17, 3, 17},
               {23, 0, 23},  {23, 23, 0},   {40, 10, 12}, {41, 33, 30},  {160, 160, 160}, {163, 101, 99}};
  for (const auto& c : cases) {
    const auto left = noise(c.len_l, sample), right = noise(c.len_r, sample);
    const auto wl = noise(c.len_l, weight), wr = noise(c.len_r, weight);
    std::vector<int16_t> out(static_cast<size_t>(c.t), 7);
    psola_ola_period(out.data(), left.data(), right.data(), c.t, wl.data(), c.len_l, wr.data(), c.len_r);
    const int e = c.t - c.len_r;
    for (int k = 0; k < c.t; ++k) {
      const int64_t l = k < c.len_l ? int64_t{left[k]} * wl[k] : 0;
      // The right segment begins at e with the last weight of its window and reaches weight 0, the
      // largest in a real window, at the final sample t - 1.
      const int64_t r = k >= e ? int64_t{right[k - e]} * wr[c.len_r - 1 - (k - e)] : 0;
      const int64_t sum = (l + r) >> 15;
      const int16_t want = static_cast<int16_t>(std::clamp<int64_t>(sum, -32768, 32767));
      ASSERT_EQ(out[k], want) << "t " << c.t << " len_l " << c.len_l << " len_r " << c.len_r << " sample " << k;
    }
  }
}

TEST(Fades, InAndOut) {
  const auto t = table();
  PsolaWindowScratch s;
  const int16_t* w = psola_window_get(t.data(), 20, &s);
  std::vector<int16_t> v(20, 1000);
  psola_fade_in(v.data(), 20, w);
  EXPECT_LT(v[0], 10);
  // 1000 * 32767 >> 15 is 999, so even the full weight takes one off. At the other end the weight
  // is below 300, which leaves at most 9.
  EXPECT_EQ(v[19], 999);
  std::vector<int16_t> u(20, 1000);
  psola_fade_out(u.data(), 20, w);
  EXPECT_EQ(u[0], 999);
  EXPECT_LT(u[19], 10);
}

}  // namespace

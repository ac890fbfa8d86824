// Per-period factors of a phoneme spread over the second half of its left
// unit and the first half of its right unit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zezizo1/rgl/rgl_scale.h"

namespace {

// A unit of equal periods, middle mark at `middle`.
std::unique_ptr<RglUnit> unit(int periods, int period, int middle, bool voiced = true) {
  auto u = std::make_unique<RglUnit>();
  u->count = periods + 1;
  u->middle = middle;
  for (int i = 0; i <= periods; ++i) {
    u->marks[i] = i * period;
    u->voiced[i] = voiced ? 1 : 0;
  }
  for (int i = 0; i < periods; ++i) u->duration[i] = u->pitch[i] = -1;  // "not set"
  return u;
}

RglPhoneme phoneme(std::vector<int16_t> durations, std::vector<int16_t> targets) {
  RglPhoneme ph{};
  ph.points = static_cast<int32_t>(targets.size());
  for (size_t i = 0; i < durations.size(); ++i) ph.duration[i] = durations[i];
  for (size_t i = 0; i < targets.size(); ++i) ph.target[i] = targets[i];
  ph.converted = 1;
  return ph;
}

// The phoneme's factors in time order: left periods from the middle, then
// right periods up to the middle.
std::vector<int> pitches(const RglUnit& left, const RglUnit& right) {
  std::vector<int> v;
  for (int i = left.middle; i < left.count - 1; ++i) v.push_back(left.pitch[i]);
  for (int i = 0; i < right.middle; ++i) v.push_back(right.pitch[i]);
  return v;
}

TEST(UnitScale, WithoutProsodyEveryPeriodKeepsItsLength) {
  auto left = unit(4, 160, 2), right = unit(3, 160, 2);
  RglPhoneme ph{};
  rgl_unit_scale(&ph, left.get(), right.get());
  EXPECT_EQ(pitches(*left, *right), (std::vector<int>{2048, 2048, 2048, 2048}));
  EXPECT_EQ(left->duration[3], 2048);
  EXPECT_EQ(left->duration[1], -1);  // outside the phoneme: untouched
  EXPECT_EQ(right->duration[2], -1);
}

TEST(UnitScale, TargetsEqualToTheUnitsPeriodsKeepThem) {
  auto left = unit(4, 160, 2), right = unit(3, 160, 2);
  RglPhoneme ph = phoneme({640}, {160, 160});
  rgl_unit_scale(&ph, left.get(), right.get());
  for (int p : pitches(*left, *right)) EXPECT_NEAR(p, 2048, 1);
  EXPECT_EQ(left->duration[2], 2048);
  EXPECT_EQ(right->duration[1], 2048);
}

TEST(UnitScale, HalfThePeriodDoublesThePitchAndTwiceTheTimeDoublesDurations) {
  auto left = unit(4, 160, 2), right = unit(3, 160, 2);
  RglPhoneme ph = phoneme({1280}, {80, 80});
  rgl_unit_scale(&ph, left.get(), right.get());
  for (int p : pitches(*left, *right)) EXPECT_NEAR(p, 4096, 1);
  EXPECT_EQ(left->duration[3], 4096);
  EXPECT_EQ(right->duration[0], 4096);
}

TEST(UnitScale, AGlideRisesPeriodByPeriod) {
  auto left = unit(4, 160, 2), right = unit(3, 160, 2);
  RglPhoneme ph = phoneme({640}, {160, 80});
  rgl_unit_scale(&ph, left.get(), right.get());
  const std::vector<int> p = pitches(*left, *right);
  for (size_t i = 1; i < p.size(); ++i) EXPECT_GE(p[i], p[i - 1]) << i;
  EXPECT_GT(p.back(), p.front());
  EXPECT_LE(p.back(), 4096);
}

TEST(UnitScale, SegmentsTakeTheirPeriodsInTurn) {
  auto left = unit(4, 160, 2), right = unit(3, 160, 2);
  RglPhoneme ph = phoneme({320, 320}, {160, 160, 80});
  rgl_unit_scale(&ph, left.get(), right.get());
  const std::vector<int> p = pitches(*left, *right);
  EXPECT_NEAR(p[0], 2048, 1);  // first segment: flat
  EXPECT_NEAR(p[1], 2048, 1);
  EXPECT_GT(p[2], 2048);  // second segment: rising
  EXPECT_GE(p[3], p[2]);  // the last one is placed at E - a
}

TEST(UnitScale, AZeroEndTakesTheOtherEndsValue) {
  auto left = unit(4, 160, 2), right = unit(3, 160, 2);
  RglPhoneme ph = phoneme({640}, {0, 80});
  rgl_unit_scale(&ph, left.get(), right.get());
  EXPECT_EQ(ph.target[0], 80);
  for (int p : pitches(*left, *right)) EXPECT_NEAR(p, 4096, 1);
  // Both ends 0: unvoiced, the pitch stays.
  RglPhoneme quiet = phoneme({640}, {0, 0});
  rgl_unit_scale(&quiet, left.get(), right.get());
  for (int p : pitches(*left, *right)) EXPECT_EQ(p, 2048);
}

TEST(UnitScale, UnvoicedMarksKeepTheirPitch) {
  auto left = unit(4, 160, 2, false), right = unit(3, 160, 2);
  RglPhoneme ph = phoneme({640}, {80, 80});
  rgl_unit_scale(&ph, left.get(), right.get());
  const std::vector<int> p = pitches(*left, *right);
  EXPECT_EQ(p[0], 2048);
  EXPECT_EQ(p[1], 2048);
  EXPECT_NEAR(p[2], 4096, 1);
}

TEST(UnitScale, EmptyUnitsAndDegenerateSpans) {
  auto empty = std::make_unique<RglUnit>();
  rgl_unit_empty(empty.get());
  auto right = unit(3, 160, 2);
  RglPhoneme ph = phoneme({320}, {160, 160});
  rgl_unit_scale(&ph, empty.get(), right.get());
  EXPECT_NEAR(right->pitch[0], 2048, 1);
  EXPECT_EQ(right->duration[0], 2048);
  // Nothing to scale at all.
  auto other = std::make_unique<RglUnit>();
  rgl_unit_empty(other.get());
  rgl_unit_scale(&ph, empty.get(), other.get());
  // Periods of length 0: the span is 0 and the duration factor neutral.
  auto flat = unit(2, 0, 1);
  auto flat_right = unit(2, 0, 1);
  rgl_unit_scale(&ph, flat.get(), flat_right.get());
  EXPECT_EQ(flat->duration[1], 2048);
}

TEST(FreqInterp, LinearInFrequency) {
  EXPECT_EQ(freq_interp(160, 640, 80, 0), (int64_t{1} << 28) / 160);
  EXPECT_EQ(freq_interp(160, 0, 80, 500), (int64_t{1} << 28) / 160);  // no span: the start value
  const int64_t mid = freq_interp(160, 640, 80, 320);
  EXPECT_NEAR(static_cast<double>(mid), 0.75 * (1 << 28) / 80.0, 2000.0);
}

}  // namespace

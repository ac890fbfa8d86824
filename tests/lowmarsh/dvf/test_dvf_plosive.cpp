// The plosive pass and the closure envelope on hand-built contours: unit
// values and bursts per phoneme with their accessors; an envelope whose
// room follows the capacity (a sentence shorter than its capacity keeps
// every phoneme's fitted duration, its closing pause 60 ms), and one that
// runs out of room (the phonemes beyond it take their base durations);
// the rule pass's pitch points of a position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>

#include "lowmarsh/dvf/dvf_contour.h"
#include "lowmarsh/dvf/dvf_timing.h"

namespace {

// A contour of phonemes with durations in ms and one flat target over them.
DvfContour contour(const std::string& phonemes, int ms_each) {
  DvfContour c;
  c.phonemes.assign(phonemes.begin(), phonemes.end());
  c.durations.assign(phonemes.size(), static_cast<int16_t>(ms_each));
  c.durations.back() = 60;  // the closing pause, as the duration model gives it
  const int total = std::accumulate(c.durations.begin(), c.durations.end(), 0);
  c.targets = {DvfTarget{120, static_cast<uint16_t>(total * 11)}, DvfTarget{100, 0}};
  return c;
}

std::unique_ptr<DvfTiming> timing(int capacity) {
  auto t = dvf_timing_new();
  dvf_timing_size(*t, capacity);
  return t;
}

const char kSentence[] = "'kAt-'lopt-nar-'bYt#";

TEST(DvfPlosive, UnitValuesAndBurstsPerPhoneme) {
  DvfContour c = contour(kSentence, 80);
  auto t = timing(1500);
  ASSERT_EQ(dvf_plosives(*t, c), 1);
  const std::string s = kSentence;
  for (size_t i = 0; i < s.size(); ++i) {
    const int p = static_cast<int>(i) + 1;
    const bool plosive = std::strchr("?Gbdkpt", s[i]) != nullptr;
    if (plosive) {
      EXPECT_GT(dvf_burst_at(*t, p), 0) << "a plosive's burst: " << s[i];
    } else {
      EXPECT_EQ(dvf_burst_at(*t, p), 0) << s[i];
    }
    if (s[i] != '\'' && s[i] != '-') {
      EXPECT_GT(t->unit_values[i], 0) << "every phoneme has a unit value: " << s[i];
    }
  }
  EXPECT_NE(dvf_contour_class_at(c, 2), 0) << "the unit starting at k";
  EXPECT_EQ(dvf_contour_class_at(c, 0), 0);
  EXPECT_EQ(dvf_contour_class_at(c, static_cast<int>(s.size()) + 2), 0);
  EXPECT_EQ(dvf_burst_at(*t, 0), 0);
  EXPECT_EQ(dvf_burst_at(*t, 1501), 0);
}

TEST(DvfPlosive, ASentenceShorterThanItsCapacityKeepsEveryPhonemeInTheEnvelope) {
  DvfContour c = contour(kSentence, 80);
  auto t = timing(1500);
  ASSERT_EQ(dvf_plosives(*t, c), 1);
  const int units = static_cast<int>(std::count_if(t->unit_values.begin(), t->unit_values.end(), [](int16_t v) { return v != 0; }));
  dvf_envelope(*t, c);
  EXPECT_EQ(dvf_envelope_room(*t, c), 3001u);
  EXPECT_EQ(static_cast<int>(c.envelope.size()), 1 + 3 * units + 1) << "three entries a phoneme, the first and the last";
  EXPECT_EQ(c.durations.back(), 60) << "the closing pause keeps its duration";
  EXPECT_NE(c.durations.back(), 4 * t->unit_values[c.phonemes.size() - 1]);
  int targets = 0;
  for (const DvfTarget& target : c.targets) targets += target.length;
  EXPECT_NEAR(targets / 11, std::accumulate(c.durations.begin(), c.durations.end(), 0), 1)
      << "the targets follow the fitted durations";
}

TEST(DvfPlosive, PhonemesBeyondTheEnvelopesRoomTakeTheirBaseDurations) {
  // A capacity of 4 positions for a longer contour: room for 2 x 20 + 1
  // entries (the phoneme count is larger), so the last of its phonemes run
  // out of room.
  DvfContour c = contour(kSentence, 80);
  auto t = timing(4);
  ASSERT_EQ(dvf_plosives(*t, c), 1);
  const std::vector<int16_t> values = t->unit_values;
  dvf_envelope(*t, c);
  EXPECT_EQ(dvf_envelope_room(*t, c), 41u);
  EXPECT_LE(c.envelope.size(), 41u);
  EXPECT_EQ(c.durations.back(), 4 * values[c.phonemes.size() - 1]) << "the closing pause gets its base duration back";
}

TEST(DvfPlosive, TheRulePassPointsOfOnePosition) {
  auto t = timing(100);
  // Positions 2 and 5 carry 2 and 1 points, in the order they were parsed.
  t->rule_counts[1] = 2;
  t->rule_counts[4] = 1;
  t->rule_points[0] = {130, 10};
  t->rule_points[1] = {140, 50};
  t->rule_points[2] = {90, 0};
  t->points_used = 3;
  DvfPoint out[10];
  ASSERT_EQ(dvf_rule_points_at(*t, 2, out, 10), 2);
  EXPECT_EQ(out[0].value, 130);
  EXPECT_EQ(out[1].time, 50);
  ASSERT_EQ(dvf_rule_points_at(*t, 5, out, 10), 1);
  EXPECT_EQ(out[0].value, 90) << "the points after those of earlier positions";
  EXPECT_EQ(dvf_rule_points_at(*t, 1, out, 10), 0);
  EXPECT_EQ(dvf_rule_points_at(*t, 2, out, 1), 1) << "no more than the room";
  EXPECT_EQ(dvf_rule_points_at(*t, 0, out, 10), 0);
  EXPECT_EQ(dvf_rule_points_at(*t, 101, out, 10), 0);
  t->points_used = 2;
  EXPECT_EQ(dvf_rule_points_at(*t, 5, out, 10), 0) << "points never parsed are not read";
}

}  // namespace

// The Dutch intonation and pitch targets: the baseline alone, the accent H
// as two movements, an unknown symbol ignored, the 2700 ms split of long
// targets, the text form of the annotated string, and the knowledge base's
// refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lowmarsh/dvf/dvf_contour.h"
#include "lowmarsh/dvf/dvf_inton.h"

namespace {

// A string of phonemes each of ms milliseconds, with a symbol at one
// position.
EptString string_of(const std::string& phonemes, int ms, int at = -1, char symbol = 0) {
  EptString s;
  s.set_string(reinterpret_cast<const uint8_t*>(phonemes.data()), static_cast<int>(phonemes.size()));
  for (int i = 0; i < s.length(); ++i) s.at(i).duration = static_cast<int16_t>(ms);
  if (at >= 0) s.add_symbol(at, static_cast<uint8_t>(symbol));
  return s;
}

TEST(DvfInton, WithoutSymbolsOnlyTheBaseline) {
  EptString s = string_of("kat", 100);
  ASSERT_EQ(inton_apply(s, dvf_inton_base()), 0);
  EXPECT_EQ(s.format(), "k[100(0,84)]a[100]t[100(99,81)]");  // T = 300: 81 + 3 Hz falling to 81
  EptString long_one = string_of(std::string(42, 'k'), 100);  // 4200 ms: the slope gives way
  inton_apply(long_one, dvf_inton_base());
  EXPECT_EQ(long_one.at(0).points.at(0).value, 102) << "the top of the declination";
}

TEST(DvfInton, AnAccentIsARiseThenAFallOnItsPhoneme) {
  EptString s = string_of("mamam", 200, 2, 'H');
  inton_apply(s, dvf_inton_base());
  ASSERT_EQ(s.at(2).kind, EPT_POINTS);
  ASSERT_EQ(s.at(2).points.size(), 4u);  // m1: -60 and 50; ma: 80 and 200
  EXPECT_EQ(s.at(2).points[0].time, -60);
  EXPECT_EQ(s.at(2).points[3].time, 200);
}

TEST(DvfInton, ASymbolWithoutAPatternIsIgnored) {
  EptString s = string_of("mam", 100, 1, 'D');
  inton_apply(s, dvf_inton_base());
  EXPECT_EQ(s.at(1).kind, EPT_SYMBOLS);
  EXPECT_EQ(s.format(), "m[100(0,84)]a[100 iD]m[100(99,81)]");
}

TEST(DvfInton, TheTextForm) {
  EptString s;
  EXPECT_EQ(s.format(), "Null EPT");
  s = string_of("ab", 0);
  s.at(1).duration = 50;
  s.add_point(1, false, 20, 110);
  s.add_point(1, false, 10, 100);
  s.add_point(1, true, 0, 90);
  EXPECT_EQ(s.format(), "ab[50(10,100)(20,110)(50,90)]");
}

TEST(DvfTargets, ALongPauseIsSplitInto2700MsTargets) {
  EptString s = string_of("a#a", 100);
  s.at(1).duration = 6000;
  inton_apply(s, dvf_inton_base());
  DvfContour c;
  ASSERT_EQ(dvf_targets(s, 1500, &c), 0);
  ASSERT_GE(c.targets.size(), 4u);
  int total = 0;
  for (const DvfTarget& t : c.targets) {
    EXPECT_LE(t.length, 2700 * 11);
    total += t.length;
  }
  EXPECT_EQ(total, 6200 * 11);
  EXPECT_EQ(c.targets.back().length, 0);
}

TEST(DvfTargets, FewerThanTwoTargetsFail) {
  EptString s = string_of("a", 0);
  DvfContour c;
  EXPECT_EQ(dvf_targets(s, 1500, &c), -1);
  EXPECT_TRUE(c.phonemes.empty());
}

TEST(DvfInton, TheKnowledgeBaseRefusesRepeatsAndUnknownNames) {
  IntonBase b;
  EXPECT_EQ(b.add_movement({"m1", 1, 0, 0, 1, 10}), 0);
  EXPECT_EQ(b.add_movement({"m1", 1, 0, 0, 1, 10}), 1);
  EXPECT_EQ(b.add_point({"tx", 0, 0, 0}), 0);
  EXPECT_EQ(b.add_point({"tx", 0, 0, 0}), 2);
  EXPECT_EQ(b.add_declination({"other", 1, 0, 80, 10, 100}), 0);
  EXPECT_EQ(b.add_declination({"DDEFAULT", 1, 0, 81, 10, 102}), 0);
  EXPECT_EQ(b.first_declination()->name, "DDEFAULT");
  EXPECT_EQ(b.add_pattern('H', {"m1", "tx"}), 0);
  EXPECT_EQ(b.add_pattern('H', {"m1"}), 5);
  EXPECT_EQ(b.add_pattern('Q', {"nope"}), 6);
  EXPECT_EQ(b.movement(0), nullptr);
  EXPECT_EQ(b.movement(2), nullptr);
}

}  // namespace

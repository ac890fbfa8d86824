// The phoneme items of ddtp: the symbol table and the pitch points that
// follow the pitch targets, with the exact SYC_PHO bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lowmarsh/dtp/dtp_points.h"

namespace {

// A target of ms milliseconds (0: the terminator).
DvfTarget target(int pitch, int ms) { return DvfTarget{static_cast<int16_t>(pitch), static_cast<uint16_t>(ms * 11)}; }

// One phoneme item decoded from its bytes: the pitch it starts at, then for each point how long
// the stretch lasts in ms and how far the pitch moves over it. Changes are relative, so the pitch
// at a point is the start plus all changes up to it.
struct Pho {
  int count;
  int start;
  std::vector<std::pair<int, int>> points;  // duration, change
};

// The count sits at byte 0, the start pitch at byte 4 and the points from byte 8, four bytes
// apart. Duration is read as an unsigned byte and change as a signed one, so a falling pitch comes
// out negative.
Pho read(const uint8_t* p) {
  Pho out{};
  int16_t v;
  std::memcpy(&v, p, 2);
  out.count = v;
  std::memcpy(&v, p + 4, 2);
  out.start = v;
  for (int i = 0; i < out.count; ++i)
    out.points.emplace_back(p[8 + 4 * i], static_cast<int8_t>(p[9 + 4 * i]));
  return out;
}

TEST(DtpPoints, TheSymbolTable) {
  const char plain[] = "#$?@AEGHIJNOSVYZ^abdefghijklmnoprstuvwyz";
  for (const char* c = plain; *c != 0; ++c) EXPECT_EQ(dtp_symbol(static_cast<uint8_t>(*c)), static_cast<uint8_t>(*c));
  const std::pair<uint8_t, uint8_t> accented[] = {{0x90, 0xC9}, {0x99, 0xD6}, {0x83, 0xE2}, {0x88, 0xEA},
                                                  {0x93, 0xF4}, {0x94, 0xF6}, {0x96, 0xFB}};
  for (const auto& [in, out] : accented) EXPECT_EQ(dtp_symbol(in), out);
  // The appended NUL makes the loop check code 0 as well; a code outside the alphabet gives 0.
  for (char c : std::string("'`- +cqx~") + '\0') EXPECT_EQ(dtp_symbol(static_cast<uint8_t>(c)), 0) << c;
}

TEST(DtpPoints, OnePhonemeInsideOneTarget) {
  const DvfTarget t[] = {target(100, 200), target(120, 0)};
  DtpCursor c = dtp_begin(t, 2);
  uint8_t out[DTP_PHO_SIZE];
  // Eight bytes of header and one four-byte point make 12.
  ASSERT_EQ(dtp_phoneme(t, 2, c, 'a', 100, out), 12);
  EXPECT_EQ(out[2], 'a');
  EXPECT_EQ(out[3], ' ');
  const Pho p = read(out);
  EXPECT_EQ(p.start, 100);
  ASSERT_EQ(p.points.size(), 1u);
  EXPECT_EQ(p.points[0], std::make_pair(100, 10));  // halfway: 110 Hz
  EXPECT_EQ(c.target, 0);
  EXPECT_EQ(c.start_ms, 100);
}

TEST(DtpPoints, APhonemeEndingOnATargetBoundaryMovesTheNextIntoTheNextTarget) {
  const DvfTarget t[] = {target(100, 100), target(140, 100), target(120, 0)};
  DtpCursor c = dtp_begin(t, 3);
  uint8_t out[DTP_PHO_SIZE];
  dtp_phoneme(t, 3, c, 'a', 100, out);
  // The phoneme uses up target 0 exactly, so the cursor already stands on target 1, which begins
  // at 100 ms.
  EXPECT_EQ(c.target, 1);
  EXPECT_EQ(c.target_ms, 100);
  EXPECT_EQ(read(out).points, (std::vector<std::pair<int, int>>{{100, 40}}));
  dtp_phoneme(t, 3, c, 'm', 50, out);
  const Pho p = read(out);
  EXPECT_EQ(p.start, 140);
  // Half of the 100 ms fall from 140 to 120 Hz.
  EXPECT_EQ(p.points, (std::vector<std::pair<int, int>>{{50, -10}}));
}

TEST(DtpPoints, APhonemeOverSeveralTargetsGetsAPointAtEachTargetEnd) {
  const DvfTarget t[] = {target(100, 30), target(110, 30), target(90, 100), target(90, 0)};
  DtpCursor c = dtp_begin(t, 4);
  uint8_t out[DTP_PHO_SIZE];
  dtp_phoneme(t, 4, c, 'o', 80, out);
  // The last 20 ms lie in the flat third target, hence a change of 0.
  EXPECT_EQ(read(out).points, (std::vector<std::pair<int, int>>{{30, 10}, {30, -20}, {20, 0}}));
  EXPECT_EQ(c.target, 2);
}

TEST(DtpPoints, MoreThanNineTargetsMergeIntoTheLastPoint) {
  std::vector<DvfTarget> t;
  for (int i = 0; i < 15; ++i) t.push_back(target(100 + i, 10));
  t.push_back(target(120, 0));
  DtpCursor c = dtp_begin(t.data(), static_cast<int>(t.size()));
  uint8_t out[DTP_PHO_SIZE];
  // 145 ms passes 14 target ends and stops 5 ms into the fifteenth target: 15 stretches for 9
  // points.
  dtp_phoneme(t.data(), static_cast<int>(t.size()), c, 'a', 145, out);
  const Pho p = read(out);
  ASSERT_EQ(p.count, 9);
  int ms = 0;
  for (const auto& [d, change] : p.points) ms += d;
  EXPECT_EQ(ms, 145) << "the last point still ends at the phoneme's end";
}

TEST(DtpPoints, LongOrSteepStretchesGetIntermediatePoints) {
  const DvfTarget t[] = {target(100, 600), target(100, 0)};
  DtpCursor c = dtp_begin(t, 2);
  uint8_t out[DTP_PHO_SIZE];
  dtp_phoneme(t, 2, c, 'a', 600, out);
  // A duration byte holds at most 255, so 600 ms is split into three.
  EXPECT_EQ(read(out).points, (std::vector<std::pair<int, int>>{{200, 0}, {200, 0}, {200, 0}}));
  const DvfTarget steep[] = {target(100, 10), target(400, 0)};
  c = dtp_begin(steep, 2);
  dtp_phoneme(steep, 2, c, 'a', 10, out);
  int change = 0;
  for (const auto& [d, dp] : read(out).points) {
    EXPECT_LE(dp, 127);
    change += dp;
  }
  // A signed byte cannot carry a rise of 300 Hz, so several points must add up to it.
  EXPECT_EQ(change, 300);
}

}  // namespace

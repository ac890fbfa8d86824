// Overlap-add of whole units on pulse trains: periods reproduced, pitch
// and duration factors, joins between units, and output blocks that do not
// depend on the items passing between units.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "tests/zezizo1/tds/synth_fixture.h"

namespace {

using tds_test::intervals;
using tds_test::pulse_positions;
using tds_test::pulse_unit;
using tds_test::SynthBench;

std::vector<int> all_equal(size_t n, int v) { return std::vector<int>(n, v); }

TEST(UnitSynth, NeutralFactorsReproduceThePeriods) {
  SynthBench bench;
  auto unit = pulse_unit(10, 160);
  bench.run({unit.get()});
  const auto& s = bench.port.samples;
  EXPECT_EQ(s.size(), 10u * 160u);
  const std::vector<int> at = pulse_positions(s);
  ASSERT_GE(at.size(), 8u);
  EXPECT_EQ(intervals(at), all_equal(at.size() - 1, 160));
  // Inside the stretch the pulses come out whole.
  EXPECT_NEAR(s[static_cast<size_t>(at[4])], tds_test::kPulse, tds_test::kPulse / 50);
}

TEST(UnitSynth, PitchFactor4096HalvesThePeriods) {
  SynthBench bench;
  auto unit = pulse_unit(10, 160, 4096);
  bench.run({unit.get()});
  const std::vector<int> at = pulse_positions(bench.port.samples);
  ASSERT_GE(at.size(), 16u);
  EXPECT_EQ(intervals(at), all_equal(at.size() - 1, 80));
  // The same time: 9 periods of two halves, the last one once.
  EXPECT_EQ(bench.port.samples.size(), 9u * 160u + 80u);
}

TEST(UnitSynth, DurationFactor4096DoublesTheirNumber) {
  SynthBench bench;
  auto unit = pulse_unit(10, 160, 2048, 4096);
  bench.run({unit.get()});
  const std::vector<int> at = pulse_positions(bench.port.samples);
  EXPECT_EQ(intervals(at), all_equal(at.size() - 1, 160));
  EXPECT_EQ(bench.port.samples.size(), 9u * 2u * 160u + 160u);
}

TEST(UnitSynth, UnitsOfASequenceRunOnWithoutABreak) {
  for (uint8_t join : {UAC_POS_INNER, UAC_POS_LAST_OF_SEQUENCE}) {
    SynthBench bench;
    auto a = pulse_unit(6, 160, 2048, 2048, join);
    auto b = pulse_unit(6, 160, 2048, 2048, join);
    auto c = pulse_unit(6, 160);
    bench.run({a.get(), b.get(), c.get()});
    const auto& s = bench.port.samples;
    EXPECT_EQ(s.size(), 18u * 160u) << int{join};
    const std::vector<int> at = pulse_positions(s);
    ASSERT_GE(at.size(), 15u) << int{join};
    EXPECT_EQ(intervals(at), all_equal(at.size() - 1, 160)) << int{join};
  }
}

TEST(UnitSynth, ItemsBetweenUnitsDoNotChangeTheSamples) {
  std::vector<std::unique_ptr<TdsUnit>> units;
  for (int i = 0; i < 12; ++i)
    units.push_back(pulse_unit(9, 100 + 13 * i, 2048 + 150 * i, 1800 + 90 * i,
                               i == 11 ? UAC_POS_LAST_OF_STRETCH : i % 3 == 2 ? UAC_POS_LAST_OF_SEQUENCE : UAC_POS_INNER));
  std::vector<const TdsUnit*> order;
  for (const auto& u : units) order.push_back(u.get());
  SynthBench plain;
  plain.run(order);
  SynthBench interrupted;
  interrupted.run(order, true);
  EXPECT_GT(interrupted.port.blocks, plain.port.blocks);
  EXPECT_EQ(plain.port.samples, interrupted.port.samples);
  // The whole is longer than one block: written in several.
  EXPECT_GT(plain.port.samples.size(), 16000u);
  EXPECT_GT(plain.port.blocks, 1);
}

TEST(UnitSynth, APartialEmissionKeepsTheLastTwoSynthesisPeriods) {
  SynthBench bench;
  auto a = pulse_unit(6, 160, 2048, 2048, UAC_POS_INNER);
  auto b = pulse_unit(6, 150, 2048, 2048, UAC_POS_INNER);
  bench.run({a.get(), b.get()});
  ASSERT_TRUE(bench.out().EmitPartial());
  // b's last period is held; its periods before it are the last written.
  EXPECT_EQ(bench.out().marks().position, 2 * 150);
  EXPECT_EQ(bench.out().marks().before_last, 0);
  EXPECT_EQ(bench.port.samples.size(), 6u * 160u + 4u * 150u - 150u);
}

// A purge in the middle of a stretch: the samples gathered and not yet
// written out belong to the purged text and never go out; what follows
// is written as on a fresh output.
TEST(UnitSynth, APurgeDropsTheSamplesNotYetWrittenOut) {
  auto purged = pulse_unit(40, 160, 2048, 2048, UAC_POS_INNER);
  auto next = pulse_unit(6, 150);
  SynthBench fresh;
  fresh.run({next.get()});
  fresh.finish();
  SynthBench bench;
  bench.run({purged.get()});
  ASSERT_GT(bench.out().marks().position, 0);
  const size_t written = bench.port.samples.size();
  bench.purge();
  EXPECT_EQ(bench.out().marks().position, 0);
  bench.run({next.get()});
  bench.finish();
  ASSERT_GE(bench.port.samples.size(), written);
  EXPECT_EQ(std::vector<int16_t>(bench.port.samples.begin() + static_cast<long>(written), bench.port.samples.end()),
            fresh.port.samples);
}

TEST(UnitSynth, StrongAccelerationCarriesTheTimeToTheNextUnit) {
  SynthBench bench;
  // 0.1 duration: most periods get no synthesis period at all.
  auto a = pulse_unit(5, 160, 2048, 204, UAC_POS_INNER);
  auto b = pulse_unit(30, 160, 2048, 204);
  bench.run({a.get(), b.get()});
  const size_t n = bench.port.samples.size();
  // About a tenth of 35 periods.
  EXPECT_GE(n, 2u * 160u);
  EXPECT_LE(n, 5u * 160u);
  EXPECT_EQ(bench.out().marks().position, 0);
}

TEST(UnitSynth, LowPitchIsCappedAt3200Samples) {
  SynthBench bench;
  auto unit = pulse_unit(3, 2000, 1024);  // 4000-sample periods
  bench.run({unit.get()});
  EXPECT_EQ(bench.port.samples.size(), 3u * 3200u);
  EXPECT_NE(bench.engine.messages().find("tds: pitch trop bas"), std::string::npos);
}

TEST(UnitSynth, BackwardMarksSkipTheirPeriodWithAMessage) {
  SynthBench bench;
  auto unit = pulse_unit(6, 160);
  unit->marks[3] = unit->marks[2] - 10;  // period 2 runs backwards
  bench.run({unit.get()});
  EXPECT_NE(bench.engine.messages().find("dicophone douteux"), std::string::npos);
  EXPECT_GT(bench.port.samples.size(), 0u);
}

TEST(UnitSynth, AUnitThatWritesNothingLeavesTheJoinToTheNextOne) {
  SynthBench bench;
  auto a = pulse_unit(6, 160, 2048, 2048, UAC_POS_INNER);
  auto silent = pulse_unit(1, 4, 10240, 2048, UAC_POS_INNER);  // too short to give a period
  auto c = pulse_unit(6, 160);
  bench.run({a.get(), silent.get(), c.get()});
  const std::vector<int> at = pulse_positions(bench.port.samples);
  EXPECT_EQ(intervals(at), all_equal(at.size() - 1, 160));
}

}  // namespace

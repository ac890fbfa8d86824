// The regulator's voice models and parameter changes.
#include <gtest/gtest.h>

#include "global/syc/sycitems.h"
#include "zezizo1/rgl/rgl_param.h"
#include "zezizo1/rgl/rgl_voice.h"

namespace {

constexpr RglDictNumbers kDict{80, 100, 160, 100};  // Dmin, Dmed, Dmax, speed

// Slopes and offsets are fixed point with 2048 as 1.0, so an offset of 81920 is 40 Hz. A threshold
// of -1 means no transform and 0 a single line held in segment 0. A positive threshold is the
// frequency in Hz where two lines meet, segment 0 above it and segment 1 below.
struct ModelCase {
  const char* name;
  RglVoiceNumbers voice;
  RglDictNumbers dict;
  int16_t threshold;
  int16_t slope0, slope1;
  int32_t offset0, offset1;
};

class VoiceModels : public ::testing::TestWithParam<ModelCase> {};

TEST_P(VoiceModels, PitchTransform) {
  const ModelCase& c = GetParam();
  const RglPitchMap map = rgl_voice_model(c.voice, c.dict).pitch;
  EXPECT_EQ(map.threshold, c.threshold);
  // Without a transform the slopes and offsets go unchecked, so the zeros in those rows assert
  // nothing.
  if (c.threshold < 0) return;
  EXPECT_EQ(map.slope[0], c.slope0);
  EXPECT_EQ(map.offset[0], c.offset0);
  if (c.threshold > 0) {
    EXPECT_EQ(map.slope[1], c.slope1);
    EXPECT_EQ(map.offset[1], c.offset1);
  }
}

// Fractions are cut: 120 / 100 * 2048 = 2457.6 gives 2457. A slope of 900 / 100 = 9 is held at
// 5.0, which is 10240. In three_numbers the upper offset is 150 - 100 * 70 / 60 = 33.33 Hz, stored
// as 68266. The rows with a zero divisor, such as Dmax equal to Dmed, expect no transform.
INSTANTIATE_TEST_SUITE_P(
    Table, VoiceModels,
    ::testing::Values(
        ModelCase{"no_pitch_numbers", {0, 0, 0, 0, 0}, kDict, -1, 0, 0, 0, 0},
        ModelCase{"medium_only_scales", {0, 120, 0, 0, 0}, kDict, 0, 2457, 0, 0, 0},
        ModelCase{"slope_above_five_is_held", {0, 900, 0, 0, 0}, kDict, 0, 10240, 0, 0, 0},
        // 80 Hz -> 120 Hz, 160 Hz -> 200 Hz.
        ModelCase{"min_and_max", {120, 0, 200, 0, 0}, kDict, 0, 2048, 0, 81920, 0},
        // upper: (220-150)/(160-100); lower: (150-100)/(100-80), its offset
        // a whole number of Hz: (100*100-150*80)/20 = -100.
        ModelCase{"three_numbers", {100, 150, 220, 0, 0}, kDict, 100, 2389, 5120, 68266, -204800},
        ModelCase{"medium_only_dmed_zero", {0, 120, 0, 0, 0}, {80, 0, 160, 100}, -1, 0, 0, 0, 0},
        ModelCase{"min_max_flat_range", {100, 0, 200, 0, 0}, {120, 120, 120, 100}, -1, 0, 0, 0, 0},
        ModelCase{"three_dmax_is_dmed", {100, 150, 220, 0, 0}, {80, 160, 160, 100}, -1, 0, 0, 0, 0},
        ModelCase{"three_dmed_is_dmin", {100, 150, 220, 0, 0}, {100, 100, 160, 100}, -1, 0, 0, 0, 0},
        ModelCase{"min_only_is_no_transform", {100, 0, 0, 0, 0}, kDict, -1, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Durations run inverse to speed: dictionary speed 100 over a voice speed of 200 gives 0.5, or
// 1024. A speed of 0 means not given.
TEST(VoiceModelDurations, SpeedsOfPhonemesAndSilences) {
  struct Case {
    int32_t s1, s2;
    int16_t phoneme, silence;
  } cases[] = {
      {0, 0, 2048, 2048},
      {200, 0, 1024, 2048},   // silences keep their own length
      {0, 50, 4096, 4096},    // the silence speed serves phonemes too
      {50, 200, 4096, 1024},
      {10, 0, 10240, 2048},   // held at 5.0
  };
  for (const Case& c : cases) {
    const RglVoiceModel m = rgl_voice_model({0, 0, 0, c.s1, c.s2}, kDict);
    EXPECT_EQ(m.phoneme_factor, c.phoneme) << c.s1 << " " << c.s2;
    EXPECT_EQ(m.silence_factor, c.silence) << c.s1 << " " << c.s2;
  }
}

// A regulator's settings on a voice with no pitch transform of its own.
struct Settings {
  // Applying 0 puts the model's own values in force with no change on top. Both calls derive the
  // active factors from the model, so they come after it is set.
  Settings() {
    adjust.model = rgl_voice_model({0, 0, 0, 0, 0}, kDict);
    adjust.settings_on = 1;
    rgl_duration_apply(&adjust, 0);
    rgl_pitch_apply(&adjust, 0);
  }
  // Returns the number of notices filled in, 0 for a code that is not taken. With persist the
  // change is also stored in user; without it only adjust moves.
  int change(int code, int v, bool persist) { return rgl_param_change(&adjust, &user, code, v, persist, notices); }
  RglAdjust adjust{};
  RglUserFactors user{2048, 2048};
  RglNotice notices[RGL_MAX_NOTICES]{};
};

TEST(ParamChanges, SpeedOf200PercentHalvesDurationsAndNotifies5000) {
  Settings s;
  ASSERT_EQ(s.change(SET_VITESSE, 200, true), 1);
  EXPECT_EQ(s.adjust.phoneme_factor, 1024);
  EXPECT_EQ(s.user.duration, 1024);
  EXPECT_EQ(s.notices[0].code, SET_VITESSE);
  EXPECT_EQ(s.notices[0].value, 5000);
}

// The temporary 200 percent replaces the stored factor instead of multiplying it: the result is
// 1024, not half of 4096.
TEST(ParamChanges, SpeedZeroReturnsToTheUserDuration) {
  Settings s;
  s.change(SET_VITESSE, 50, true);  // user duration 4096
  s.change(SET_VITESSE, 200, false);
  EXPECT_EQ(s.adjust.phoneme_factor, 1024);
  s.change(SET_VITESSE, 0, false);
  EXPECT_EQ(s.adjust.phoneme_factor, 4096);
  EXPECT_EQ(s.user.duration, 4096);
}

// The step is first cut to 2252 (1.1 * 2048 = 2252.8) and then multiplied in: 2252 * 2252 / 2048 =
// 2476, and 2476 * 2252 / 2048 = 2722.
TEST(ParamChanges, PitchUpTenPercentThreeTimesCompounds) {
  Settings s;
  const int32_t expected[] = {2252, 2476, 2722};
  for (int32_t e : expected) {
    s.change(MOD_PITCH, 10, true);
    EXPECT_EQ(s.user.pitch, e);
  }
  // The voice had no transform, so the change itself creates a single line.
  EXPECT_EQ(s.adjust.pitch.threshold, 0);
  // The undo divides by the stored factor and lands near the neutral pitch.
  s.change(MOD_PITCH, 0, true);
  EXPECT_EQ(s.user.pitch, 2048);
  EXPECT_NEAR(s.adjust.pitch.slope[0], 2048, 8);
}

// Minus 100 percent would store a factor of 0; it is held near a tenth of neutral instead (0.1 *
// 2048 = 204.8).
TEST(ParamChanges, ChangesOfMinus100PercentKeepTheStoredFactorPositive) {
  Settings s;
  for (int v : {-100, -250, -32768}) {
    s.change(MOD_DUREE, v, true);
    EXPECT_GE(s.user.duration, 204) << v;
    s.change(MOD_DUREE, 0, true);  // the undo must not divide by zero
    EXPECT_EQ(s.user.duration, 2048);
  }
}

TEST(ParamChanges, TemporaryChangesApplyOnTopOfTheStoredFactor) {
  Settings s;
  s.change(SET_DUREE, 200, true);  // stored 4096
  s.change(MOD_DUREE, 50, false);
  // 4096 * 1.5, while the stored factor stays at 4096.
  EXPECT_EQ(s.adjust.phoneme_factor, 6144);
  EXPECT_EQ(s.user.duration, 4096);
  s.change(MOD_DUREE, 0, false);  // undone: back to the stored factor
  EXPECT_EQ(s.adjust.phoneme_factor, 4096);
  EXPECT_EQ(s.notices[0].value, 200);
}

// Both the duration and the pitch are reset, hence two notices, and the voice's own doubled speed
// goes with them.
TEST(ParamChanges, NoModificationSwitchesTheVoiceSettingsOff) {
  Settings s;
  s.adjust.model = rgl_voice_model({0, 0, 0, 200, 0}, kDict);  // voice speaks twice as fast
  rgl_duration_apply(&s.adjust, 0);
  EXPECT_EQ(s.adjust.phoneme_factor, 1024);
  ASSERT_EQ(s.change(NO_MOD_IN_REG, 0, true), 2);
  EXPECT_EQ(s.adjust.phoneme_factor, 2048);
  EXPECT_EQ(s.adjust.pitch.threshold, -1);
  EXPECT_EQ(s.notices[0].code, MOD_DUREE);
  EXPECT_EQ(s.notices[0].value, 100);
  EXPECT_EQ(s.notices[1].code, MOD_PITCH);
}

TEST(ParamChanges, UnknownCodesAreNotTaken) {
  Settings s;
  EXPECT_EQ(s.change(MOD_VOLUM, 10, true), 0);
  EXPECT_EQ(s.change(SAP_SET_GAIN, 10, false), 0);
}

TEST(PitchApply, FactorsMultiplyBothSegmentsAndStayInRange) {
  RglAdjust adj{};
  adj.model = rgl_voice_model({100, 150, 220, 0, 0}, kDict);
  adj.settings_on = 1;
  rgl_pitch_apply(&adj, 0);
  ASSERT_EQ(adj.pitch.threshold, 100);
  rgl_pitch_apply(&adj, 5000);
  // 2389 * 5000 / 2048 = 5832.5, and the offset 68266 * 5000 / 2048 = 166665, both cut to whole
  // numbers.
  EXPECT_EQ(adj.pitch.slope[0], 5832);
  EXPECT_EQ(adj.pitch.offset[0], 166665);
  EXPECT_EQ(adj.pitch.slope[1], 10240);  // 5120 * 5000 / 2048 passes 5.0
  EXPECT_EQ(adj.pitch.offset[1], 0);
  // One below the requested 5000, which is what 5832 * 2048 / 2389 gives once its fraction is cut.
  EXPECT_EQ(adj.reported_pitch, 4999);
}

}  // namespace

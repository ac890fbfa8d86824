// Prosody controls: the voice's scaling, the effective factors and the
// parameter codes with their reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/syc/sycitems.h"
#include "tessara/hnm/hnm_prosody.h"

namespace {

// A 0 in the voice's numbers means not given. pitch and dict_pitch need three elements (minimum,
// medium, maximum) and speed two (phonemes, then silences), since they are indexed without a
// check.
HnmVoiceScaling scaling(std::vector<int32_t> pitch, std::vector<int32_t> speed, int32_t energy,
                        std::vector<int32_t> dict_pitch, int32_t dict_speed = 100, int32_t dict_energy = 100) {
  HnmVoiceNumbers v;
  HnmDictNumbers d;
  for (int i = 0; i < 3; ++i) v.pitch[i] = pitch[static_cast<size_t>(i)], d.pitch[i] = dict_pitch[static_cast<size_t>(i)];
  v.speed[0] = speed[0];
  v.speed[1] = speed[1];
  v.energy = energy;
  d.speed = dict_speed;
  d.energy = dict_energy;
  return hnm_voice_scaling(v, d);
}

TEST(HnmVoiceScaling, PitchMappingsOfTheVoiceEntry) {
  // The voice values that are given decide the mapping. Minimum and maximum alone make one line:
  // 80 + (180 - 60) * 120 / 240 = 140. With all three, two lines meet at the dictionary's medium,
  // which becomes the breakpoint, 100. A single line has breakpoint 0, and -1 marks a pitch that
  // passes unchanged.
  const struct {
    const char* name;
    std::vector<int32_t> voice, dict;
    double in, out;
    int32_t breakpoint;
  } cases[] = {
      {"medium only: 120 over 100", {0, 120, 0}, {80, 100, 200}, 150, 180, 0},
      {"range 80-200 over 60-300", {80, 0, 200}, {60, 120, 300}, 180, 140, 0},
      {"all three, upper line", {90, 110, 250}, {80, 100, 200}, 200, 250, 100},
      {"all three, lower line", {90, 110, 250}, {80, 100, 200}, 80, 90, 100},
      {"none given", {0, 0, 0}, {80, 100, 200}, 150, 150, -1},
      {"minimum only", {70, 0, 0}, {80, 100, 200}, 150, 150, -1},
      {"dictionary range of equal ends", {80, 0, 200}, {100, 100, 100}, 150, 150, -1},
      {"dictionary medium 0", {0, 120, 0}, {0, 0, 0}, 150, 150, -1},
  };
  for (const auto& c : cases) {
    const HnmVoiceScaling s = scaling(c.voice, {0, 0}, 0, c.dict);
    EXPECT_EQ(s.pitch.breakpoint, c.breakpoint) << c.name;
    EXPECT_NEAR(s.pitch.map(c.in), c.out, 1e-9) << c.name;
  }
}

TEST(HnmVoiceScaling, SpeedsAndEnergy) {
  // Durations scale by dictionary speed over voice speed, so 50 against 100 gives 2.0. A lone
  // silence speed also sets the phoneme factor, while a lone phoneme speed leaves silences at 1.0.
  // A reference energy of 0 cannot divide, so the factor stays 1.0.
  const struct {
    const char* name;
    std::vector<int32_t> speed;
    int32_t energy, dict_energy;
    double phoneme, silence, energy_factor;
  } cases[] = {
      {"both speeds", {50, 200}, 0, 100, 2.0, 0.5, 1.0},
      {"phoneme speed only", {200, 0}, 0, 100, 0.5, 1.0, 1.0},
      {"silence speed only", {0, 50}, 0, 100, 2.0, 2.0, 1.0},
      {"none", {0, 0}, 0, 100, 1.0, 1.0, 1.0},
      {"energy", {0, 0}, 150, 100, 1.0, 1.0, 1.5},
      {"reference energy 0", {0, 0}, 150, 0, 1.0, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    const HnmVoiceScaling s = scaling({0, 0, 0}, c.speed, c.energy, {80, 100, 200}, 100, c.dict_energy);
    EXPECT_DOUBLE_EQ(s.phoneme, c.phoneme) << c.name;
    EXPECT_DOUBLE_EQ(s.silence, c.silence) << c.name;
    EXPECT_DOUBLE_EQ(s.energy, c.energy_factor) << c.name;
  }
}

// store separates the two ways a setting arrives: true keeps it through later voice selections,
// false lets the next select() drop it.
struct Step {
  int code;
  int value;
  bool store;
  bool reselect;  // select the voice again before this step
};

struct ParamCase {
  const char* name;
  HnmVoiceScaling voice;
  std::vector<Step> steps;
  double phoneme, pitch_slope, energy;
  std::vector<HnmNotice> last_notices;
};

TEST(HnmProsodyParams, CodesCombineWithTheVoiceAndTheListener) {
  const HnmVoiceScaling neutral;
  HnmVoiceScaling slow;  // a voice entry that asks for slower speech
  slow.phoneme = slow.silence = 2.0;
  HnmVoiceScaling mapped = scaling({0, 120, 0}, {0, 0}, 0, {80, 100, 200});
  // Relative codes add to 100 %: MOD_DUREE 50 gives 1.5 and reports 150. Absolute ones replace it.
  // Duration and pitch stop at 0.1, so SET_DUREE 5 gives 0.1 and reports 10 under MOD_DUREE. The
  // listener's pitch multiplies the voice's slope, 1.2 * 1.1, but the notice carries the
  // listener's part alone, 110.
  const ParamCase cases[] = {
      {"SYC_PARAM duration +50 %", neutral, {{MOD_DUREE, 50, false, false}}, 1.5, 1.0, 1.0, {{MOD_DUREE, 150}}},
      {"SYC_PARAM lasts until the next voice selection", neutral,
       {{MOD_DUREE, 50, false, false}, {MOD_PITCH, 0, false, true}}, 1.0, 1.0, 1.0, {{MOD_PITCH, 100}}},
      {"SYC_INT_PARAM survives voice selections", neutral,
       {{MOD_DUREE, 50, true, false}, {MOD_PITCH, 0, false, true}}, 1.5, 1.0, 1.0, {{MOD_PITCH, 100}}},
      {"speed 200 halves durations", neutral, {{SET_VITESSE, 200, false, false}}, 0.5, 1.0, 1.0,
       {{SET_VITESSE, 5000}}},
      {"duration stays at 0.1", neutral, {{SET_DUREE, 5, false, false}}, 0.1, 1.0, 1.0, {{MOD_DUREE, 10}}},
      {"absolute duration", neutral, {{SET_DUREE, 300, true, false}}, 3.0, 1.0, 1.0, {{MOD_DUREE, 300}}},
      {"relative pitch", mapped, {{MOD_PITCH, 10, false, false}}, 1.0, 1.2 * 1.1, 1.0, {{MOD_PITCH, 110}}},
      {"absolute pitch", neutral, {{MOD_SET_PITCH, 80, false, false}}, 1.0, 0.8, 1.0, {{MOD_PITCH, 80}}},
      {"pitch floor", neutral, {{MOD_SET_PITCH, 2, false, false}}, 1.0, 0.1, 1.0, {{MOD_PITCH, 10}}},
      {"relative pitch 0 from the controller: the voice's mapping", mapped,
       {{MOD_PITCH, 30, true, false}, {MOD_PITCH, 0, true, false}}, 1.0, 1.2, 1.0, {{MOD_PITCH, 100}}},
      {"energy", neutral, {{SAP_SET_EHNM, 250, false, false}}, 1.0, 1.0, 2.5, {}},
      {"voice settings off: the dictionary's own rate", slow, {{SAP_NO_MOD_IN_HNM, 0, false, false}}, 1.0, 1.0, 1.0,
       {{MOD_DUREE, 100}, {MOD_PITCH, 100}, {SAP_SET_EHNM, 100}}},
      {"voice settings on", slow, {}, 2.0, 1.0, 1.0, {}},
  };
  for (const ParamCase& c : cases) {
    HnmProsody p;
    p.select(c.voice);
    std::vector<HnmNotice> notices;
    for (const Step& s : c.steps) {
      if (s.reselect) p.select(c.voice);
      // Cleared before each step, so that only the final step's notices are left to compare with
      // last_notices.
      notices.clear();
      EXPECT_EQ(p.param(s.code, s.value, s.store, &notices, nullptr), 1) << c.name;
    }
    EXPECT_NEAR(p.phoneme_factor(), c.phoneme, 1e-9) << c.name;
    EXPECT_NEAR(p.pitch().upper_slope, c.pitch_slope, 1e-9) << c.name;
    EXPECT_NEAR(p.energy_factor(), c.energy, 1e-9) << c.name;
    // Stops here when the counts differ, since the loop below indexes both lists by the same k.
    ASSERT_EQ(notices.size(), c.last_notices.size()) << c.name;
    for (size_t k = 0; k < notices.size(); ++k) {
      EXPECT_EQ(notices[k].code, c.last_notices[k].code) << c.name;
      EXPECT_EQ(notices[k].value, c.last_notices[k].value) << c.name;
    }
  }
}

TEST(HnmProsodyParams, UnknownCodesAndResets) {
  HnmProsody p;
  p.select(HnmVoiceScaling{});
  std::vector<std::string> trace;
  // MOD_VOLUM is not handled: the 0 tells the caller so, and no trace line is written. The notices
  // may be null.
  EXPECT_EQ(p.param(MOD_VOLUM, 10, true, nullptr, &trace), 0);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(p.param(MOD_DUREE, 100, true, nullptr, &trace), 1);
  // 100 is relative, so the factor is 1 + 100 / 100 = 2, and it applies to phonemes and silences
  // alike, with a trace line for each.
  EXPECT_EQ(trace, (std::vector<std::string>{"duree modifiee 100\n", "Duree Phoneme= 2*d\n", "Duree Silence= 2*d\n"}));
  trace.clear();
  EXPECT_EQ(p.param(MOD_PITCH, 50, true, nullptr, &trace), 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"pitch modifie 50\n", "Pitch= 1.5*F0 + 0\n"}));
  // Both settings were stored, so a new voice selection would keep them. This call drops them, and
  // the breakpoint goes back to the -1 of no mapping.
  p.reset_user();
  EXPECT_DOUBLE_EQ(p.phoneme_factor(), 1.0);
  EXPECT_DOUBLE_EQ(p.pitch().upper_slope, 1.0);
  EXPECT_EQ(p.pitch().breakpoint, -1);
}

}  // namespace

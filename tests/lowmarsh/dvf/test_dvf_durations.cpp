// The Dutch duration model: the pause and glottal stop rules, a rule-pass
// duration kept, the stress marks and boundaries left to their base
// duration, the settings of the timing object, and every phoneme pair of
// the unit tables given a duration.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lowmarsh/dvf/dvf_durations.h"
#include "lowmarsh/dvf/dvf_timing.h"

namespace {

// The durations the model gives a phoneme string (tiers 1 to 4 blank but
// where given), with rule-pass durations.
std::vector<int> model(const std::string& phonemes, const std::vector<int16_t>& rule = {},
                       const std::string& tier3 = "", const std::string& tier4 = "") {
  const int n = static_cast<int>(phonemes.size());
  auto tracks = tracks_new(6);
  for (int t = 0; t < 5; ++t) tracks->tracks[static_cast<size_t>(t)].type = DVF_TRACK_BYTES;
  tracks->tracks[5].type = DVF_TRACK_SHORTS;
  tracks_resize(*tracks, n);
  std::string blank(static_cast<size_t>(n), ' ');
  std::string t3 = tier3.empty() ? blank : tier3;
  std::string t4 = tier4.empty() ? blank : tier4;
  tracks_set(*tracks, 0, phonemes.data());
  tracks_set(*tracks, 1, blank.data());
  tracks_set(*tracks, 2, blank.data());
  tracks_set(*tracks, 3, t3.data());
  tracks_set(*tracks, 4, t4.data());
  std::vector<int16_t> r = rule;
  r.resize(static_cast<size_t>(n), 0);
  tracks_set(*tracks, 5, r.data());
  auto timing = dvf_timing_new();
  dvf_timing_size(*timing, 1500);
  EXPECT_EQ(dvf_durations(*tracks, *timing), 0);
  EXPECT_EQ(tracks->tracks.size(), 3u) << "tiers 1 to 3 are removed";
  return std::vector<int>(timing->durations.begin(), timing->durations.begin() + n);
}

TEST(DvfDurations, PausesAndGlottalStops) {
  struct Case {
    const char* phonemes;
    int at;
    int ms;
  } cases[] = {
      {"'kAt-#-'hyt", 5, 60},  // a pause before a phoneme
      {"'kAt-#", 5, 60},       // a pause at the end
      {"d$-?'Ap$l", 3, 32},    // a glottal stop after a vowel
      {"?'Ap$l", 0, 32},       // with no phoneme before it
      {"'kAt-?-'Ap$l", 5, 20},  // after a consonant
  };
  for (const Case& c : cases) EXPECT_EQ(model(c.phonemes)[static_cast<size_t>(c.at)], c.ms) << c.phonemes;
}

TEST(DvfDurations, ARulePassDurationPassesUnchanged) {
  const std::vector<int> d = model("'kAt-#", {0, 0, 123, 0, 0, 0});
  EXPECT_EQ(d[2], 123);
}

TEST(DvfDurations, StressMarksAndBoundariesKeepTheirBaseDuration) {
  const std::vector<int> d = model("'kA-t$+'hyt");
  EXPECT_EQ(d[0], 0);  // the stress mark
  EXPECT_EQ(d[3], 0);  // the syllable boundary
  EXPECT_EQ(d[6], 0);  // the morpheme boundary
  EXPECT_GT(d[1], 40);
}

TEST(DvfDurations, AnAccentAndTheEndOfAPhraseLengthenAVowel) {
  const int accented = model("'kA-t$-m$#", {}, "", "  H       ")[2];
  const int unaccented = model("'kA-t$-m$#")[2];
  EXPECT_GT(accented, unaccented);
  const int inner_schwa = model("'kA-t$-m$#")[5];
  const int final_schwa = model("'kA-t$-m$#")[8];
  EXPECT_GT(final_schwa, inner_schwa);
}

TEST(DvfDurations, TheSchwaIsTheShortVowelAndLengthensTheJOfTje) {
  // $ is the schwa, ^ the vowel of put.
  EXPECT_LT(model("'kA-t$-m$#")[5], model("'kA-t^-m$#")[5] * 3 / 4);
  // The j of the diminutive -tje (between t and the schwa) is drawn out.
  EXPECT_EQ(model("'mE-tj$#")[5] - model("'mE-tj^#")[5], 40);
}

TEST(DvfDurations, EveryPhonemePairHasAUnit) {
  for (int a = 1; a < DVF_CLASSES; ++a) {
    for (int b = 1; b < DVF_CLASSES; ++b) {
      const uint8_t text[2] = {dvf_class_symbols[a - 1], dvf_class_symbols[b - 1]};
      int16_t out[2] = {0, 0};
      EXPECT_TRUE(dvf_base_units(dvf_dutch_units, text, 2, 1, 3, out)) << a << " " << b;
      EXPECT_GT(out[0] + out[1], 0) << a << " " << b;
    }
  }
}

TEST(DvfTiming, SettingsAndTheirBounds) {
  auto t = dvf_timing_new();
  EXPECT_EQ(dvf_set_register(nullptr, 1), -1);
  EXPECT_EQ(dvf_set_register(t.get(), 10), -2);
  EXPECT_EQ(dvf_set_register(t.get(), 2), 0);
  EXPECT_EQ(t->base_offset, -50);
  EXPECT_EQ(dvf_set_register(t.get(), 1), 0);
  EXPECT_EQ(dvf_set_speed_pitch(t.get(), 0, 9), 0);
  EXPECT_EQ(t->base_offset, 16);
  EXPECT_EQ(t->speed, 5);
  EXPECT_EQ(dvf_set_speed_pitch(t.get(), 10, 1), -2);
  EXPECT_EQ(t->base_offset, 16) << "a refused value leaves the object as it was";
  EXPECT_EQ(dvf_set_level(t.get(), -1), -2);
  EXPECT_EQ(dvf_set_duration_speed(t.get(), 0), -1);
  EXPECT_EQ(dvf_set_duration_speed(t.get(), 9), 0);
  EXPECT_EQ(dvf_get_duration_speed(t.get()), 9);
}

}  // namespace

// Pitch and duration settings of the regulator (see rgl_voice.h).
#include "zezizo1/rgl/rgl_voice.h"

#include "zezizo1/rgl/qfixed.h"

namespace {

using kvx::q::clamp_factor;
using kvx::q::factor_in_range;
using kvx::q::kFactorMax;
using kvx::q::kFactorMin;
using kvx::q::kQ11One;
using kvx::q::sat32;

// Derives a voice's pitch map and duration factors from its numbers and the dictionary's, then
// maintains the transform in force as changes arrive. rgl_voice_model builds the model kept in
// RglAdjust; the two apply functions either reload from that model or multiply what is already in
// force. Positive changes therefore accumulate, and a caller wanting an absolute setting has to
// make a call with 0 first.
constexpr int16_t kNoTransform = -1;

// One segment of the transform: a line through two (dictionary, voice)
// frequency pairs, its slope held within the factor range (offset 0 then).
void set_slot(RglPitchMap* map, int slot, int64_t slope, int64_t offset) {
  // The offset was worked out for the unclamped slope and no longer fits the line once the slope
  // is clamped, so it is dropped.
  if (!factor_in_range(slope)) {
    map->slope[slot] = static_cast<int16_t>(clamp_factor(slope));
    map->offset[slot] = 0;
    return;
  }
  map->slope[slot] = static_cast<int16_t>(slope);
  map->offset[slot] = sat32(offset);
}

// The voice frequencies that are non-zero choose the case: the median alone scales, minimum and
// maximum give one line, all three give two lines joined at dmed. Any other mix keeps the identity
// with threshold -1.
RglPitchMap pitch_map(const RglVoiceNumbers& v, const RglDictNumbers& d) {
  RglPitchMap map{{kQ11One, kQ11One}, {0, 0}, kNoTransform};
  const int64_t pmin = v.pmin, pmed = v.pmed, pmax = v.pmax;
  const int64_t dmin = d.dmin, dmed = d.dmed, dmax = d.dmax;
  if (pmed != 0 && pmin == 0 && pmax == 0) {
    if (dmed == 0) return map;
    set_slot(&map, 0, pmed * kQ11One / dmed, 0);
    map.threshold = 0;
  } else if (pmed == 0 && pmin != 0 && pmax != 0) {
    if (dmax == dmin) return map;
    // The line maps dmin to pmin and dmax to pmax. Voice 100..200 over dictionary 100..300 gives
    // slope 1024 and offset 102400, that is 0.5 * F0 + 50 Hz.
    set_slot(&map, 0, (pmax - pmin) * kQ11One / (dmax - dmin), (pmin * dmax - pmax * dmin) * kQ11One / (dmax - dmin));
    map.threshold = 0;
  } else if (pmed != 0 && pmin != 0 && pmax != 0) {
    if (dmax == dmed || dmed == dmin || dmed == 0) return map;
    set_slot(&map, 0, (pmax - pmed) * kQ11One / (dmax - dmed), (pmed * dmax - pmax * dmed) * kQ11One / (dmax - dmed));
    // The lower offset is a whole number of Hz.
    set_slot(&map, 1, (pmed - pmin) * kQ11One / (dmed - dmin), ((pmin * dmed - pmed * dmin) / (dmed - dmin)) * kQ11One);
    map.threshold = static_cast<int16_t>(kvx::q::sat16(dmed));
  }
  return map;
}

int16_t speed_factor(int32_t dict_speed, int32_t voice_speed) {
  // A faster voice shortens durations: dictionary 150 against voice 300 gives 1024, half the
  // length. voice_speed must not be 0; rgl_voice_model tests it before each call.
  return static_cast<int16_t>(clamp_factor(int64_t{dict_speed} * kQ11One / voice_speed));
}

int16_t or_neutral(int32_t factor) { return static_cast<int16_t>(factor_in_range(factor) ? factor : kQ11One); }

// a * value / 2048 held within the factor range.
int16_t scaled_factor(int32_t a, int32_t value) {
  return static_cast<int16_t>(clamp_factor(kvx::q::mul_q11(a, value)));
}

}  // namespace

RglVoiceModel rgl_voice_model(const RglVoiceNumbers& v, const RglDictNumbers& d) {
  RglVoiceModel model{};
  if (v.phoneme_speed != 0) {
    model.phoneme_factor = speed_factor(d.speed, v.phoneme_speed);
    // A phoneme speed given alone leaves pauses neutral, whereas a silence speed given alone
    // drives both factors.
    model.silence_factor = v.silence_speed != 0 ? speed_factor(d.speed, v.silence_speed) : kQ11One;
  } else if (v.silence_speed != 0) {
    model.phoneme_factor = model.silence_factor = speed_factor(d.speed, v.silence_speed);
  } else {
    model.phoneme_factor = model.silence_factor = kQ11One;
  }
  model.pitch = pitch_map(v, d);
  return model;
}

void rgl_pitch_apply(RglAdjust* adj, int32_t a) {
  RglPitchMap& map = adj->pitch;
  if (a <= 0) {
    if (adj->settings_on) {
      map = adj->model.pitch;
      if (!factor_in_range(map.slope[0])) map.slope[0] = kQ11One;
    } else {
      map.threshold = kNoTransform;
    }
  } else if (map.threshold < 0) {
    // There is no line to multiply yet, so a itself becomes the slope of a single-line map.
    map.threshold = 0;
    map.slope[0] = static_cast<int16_t>(clamp_factor(a));
    map.offset[0] = 0;
  } else {
    const int slots = map.threshold != 0 ? 2 : 1;
    for (int slot = 0; slot < slots; ++slot) {
      const int64_t p = int64_t{a} * map.slope[slot];
      const int64_t slope = p / kQ11One;
      if (slope > kFactorMax) {
        map.slope[slot] = kFactorMax;
        map.offset[slot] = 0;
      } else if (slope < kFactorMin) {
        map.slope[slot] = kFactorMin;
        map.offset[slot] = 0;
      } else {
        map.slope[slot] = static_cast<int16_t>(slope);
        // The offset is scaled along with the slope so that the whole line is multiplied: 0.5 * F0
        // + 50 times 2 becomes F0 + 100.
        map.offset[slot] = sat32(kvx::q::mul_q11(a, map.offset[slot]));
      }
    }
  }
  if (map.threshold < 2 && !factor_in_range(map.slope[0])) {
    map.slope[0] = static_cast<int16_t>(clamp_factor(map.slope[0]));
    map.offset[0] = 0;
  }
  // The report is relative to the voice's own slope in slot 0: 6144 in force over 4096 gives 3072,
  // or 1.5. A zero own slope would divide by zero, so the plain slope is reported then.
  const int32_t own = adj->model.pitch.slope[0];
  adj->reported_pitch = own != 0 ? map.slope[0] * kQ11One / own : map.slope[0];
}

void rgl_duration_apply(RglAdjust* adj, int32_t a) {
  if (a <= 0) {
    if (adj->settings_on) {
      adj->phoneme_factor = or_neutral(adj->model.phoneme_factor);
      adj->silence_factor = or_neutral(adj->model.silence_factor);
    } else {
      adj->phoneme_factor = adj->silence_factor = kQ11One;
    }
  } else {
    adj->phoneme_factor = scaled_factor(a, adj->phoneme_factor);
    adj->silence_factor = scaled_factor(a, adj->silence_factor);
  }
  // Only the phoneme factor is reported, although the silence factor was changed by the same call.
  const int32_t own = adj->model.phoneme_factor;
  adj->reported_duration = own != 0 ? adj->phoneme_factor * kQ11One / own : adj->phoneme_factor;
}

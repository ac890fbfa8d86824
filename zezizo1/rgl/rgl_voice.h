// Pitch and duration settings of the regulator: the voice model computed
// from the voice table and the dictionary descriptor, and the current
// transform with the user's changes on top of it.
#pragma once

#include <cstdint>

#include "zezizo1/rgl/rgl_types.h"

// The voice's five numbers (voice table) and the dictionary's natural
// pitch range and speed (descriptor).
struct RglVoiceNumbers {
  int32_t pmin, pmed, pmax;  // Hz, 0 = not given
  int32_t phoneme_speed, silence_speed;
};
struct RglDictNumbers {
  int32_t dmin, dmed, dmax;  // Hz
  int32_t speed;
};

// The voice model. Ranges that would divide by zero (Dmax = Dmin, Dmax =
// Dmed, Dmed = Dmin, Dmed = 0) leave the pitch unchanged (threshold -1).
RglVoiceModel rgl_voice_model(const RglVoiceNumbers& voice, const RglDictNumbers& dict);

// The transform in force and what the notifications report.
struct RglAdjust {
  RglVoiceModel model;       // the current voice's own settings
  int32_t settings_on;       // the voice's settings apply (SAP_NO_MOD_IN_REG clears it)
  int16_t phoneme_factor;    // Q11
  int16_t silence_factor;    // Q11
  RglPitchMap pitch;
  int32_t reported_pitch;    // Q11, relative to the voice's own
  int32_t reported_duration; // Q11, relative to the voice's own
};

// a <= 0: back to the voice's settings (or to no transform when they are
// off); a > 0: the transform multiplied by a (Q11).
void rgl_pitch_apply(RglAdjust* adjust, int32_t a);
void rgl_duration_apply(RglAdjust* adjust, int32_t a);

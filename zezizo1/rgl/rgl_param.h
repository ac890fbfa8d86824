// Parameter changes of the regulator (interrupts and SYC_PARAM items):
// pitch, duration and speed, relative or absolute, persistent or applied
// on top of the stored user factors.
#pragma once

#include <cstdint>

#include "zezizo1/rgl/rgl_voice.h"

// The persistent user changes (Q11, always within 204..10240).
struct RglUserFactors {
  int32_t pitch;
  int32_t duration;
};

// A notification for the controller: a code and its 32-bit value.
struct RglNotice {
  int32_t code;
  int32_t value;
};
inline constexpr int RGL_MAX_NOTICES = 2;

// Applies the change code/v (persist: an interrupt; otherwise a SYC_PARAM
// item, undone by a 0 value). Returns the number of notices written to
// notices (1 or 2), or 0 when the code is not one of the regulator's.
int rgl_param_change(RglAdjust* adjust, RglUserFactors* user, int code, int v, bool persist,
                     RglNotice notices[RGL_MAX_NOTICES]);

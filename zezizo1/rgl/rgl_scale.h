// Per-period factors of one phoneme: the phoneme is made of the left unit
// from its middle mark to its end and of the right unit from its start to
// its middle mark; each of those periods gets a duration factor that
// stretches the unit's time to the phoneme's duration and a pitch factor
// that turns the unit's period into the target period of its place in the
// phoneme.
#pragma once

#include <cstdint>

#include "zezizo1/rgl/rgl_types.h"

// Frequency (2^28 per period length) interpolated linearly at position A
// of a span E between the period lengths h and l (both positive); E = 0
// gives the start value.
int64_t freq_interp(int32_t h, int32_t span, int32_t l, int32_t position);

// Sets the factors of the phoneme's periods. Targets of 0 at one end of a
// segment take the other end's value (written back into the phoneme).
void rgl_unit_scale(RglPhoneme* phoneme, RglUnit* left, RglUnit* right);

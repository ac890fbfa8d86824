// Parameter changes of the regulator (see rgl_param.h).
#include "zezizo1/rgl/rgl_param.h"

#include "global/syc/sycitems.h"
#include "zezizo1/rgl/qfixed.h"

namespace {

using kvx::q::clamp_factor;
using kvx::q::kQ11One;

using ApplyFn = void (*)(RglAdjust*, int32_t);

// Dividing this by a Q11 factor gives its inverse in Q11: 4194304 / 4096 = 1024, the inverse of
// 2.0 being 0.5.
constexpr int32_t kUndoNumerator = kQ11One * kQ11One;  // 4194304

// A change of +20 gives 245760 / 100 = 2457, about 1.2; -100 gives 0, which is held at 204.
int32_t relative_factor(int v) { return clamp_factor((int64_t{v} * kQ11One + 100 * kQ11One) / 100); }
// A setting of 50 gives 1024; 600 would give 12288 and is held at 10240.
int32_t absolute_factor(int v) { return clamp_factor(int64_t{v} * kQ11One / 100); }
// Speed v in percent: durations scale by 100 / v.
int32_t speed_factor(int v) { return clamp_factor(int64_t{10000 / v} * kQ11One / 100); }

// Re-applies the stored user factor on top of the voice's settings.
void apply_stored(RglAdjust* adj, ApplyFn apply, int32_t stored) {
  // Applying 0 goes back to the voice's settings, so the stored factor does not compound with
  // earlier changes. A stored 2048 is 1.0 and needs no second step.
  apply(adj, 0);
  if (stored != kQ11One) apply(adj, stored);
}

// A change relative to the current transform (MOD_PITCH, MOD_DUREE).
void change_relative(RglAdjust* adj, ApplyFn apply, int32_t* stored, int v, bool persist) {
  if (v != 0) {
    const int32_t factor = relative_factor(v);
    // Persistent changes compound: +20 twice stores 2457 * 2457 / 2048 = 2947. Without persist the
    // transform changes but the stored factor stays, ready to be restored by a later 0.
    if (persist) *stored = clamp_factor(kvx::q::mul_q11(*stored, factor));
    apply(adj, factor);
  } else if (persist) {
    if (*stored != kQ11One) {
      // The old factor is saved before the reset because its inverse undoes it: 2457 is undone by
      // 1707. Factors stored here are at least 204, so the divisor is not zero.
      const int32_t old = *stored;
      *stored = kQ11One;
      apply(adj, kUndoNumerator / old);
    }
  } else {
    apply_stored(adj, apply, *stored);
  }
}

// An absolute setting (SET_DUREE, SET_VITESSE, MOD_SET_PITCH); reset_to is
// applied after the voice's settings when a persistent 0 resets (0: none).
void change_absolute(RglAdjust* adj, ApplyFn apply, int32_t* stored, int v, int32_t factor, bool persist,
                     int32_t reset_to) {
  if (v != 0) {
    if (persist) *stored = factor;
    // The return to the voice's settings comes first, which makes the new factor replace the
    // previous one instead of multiplying it.
    apply(adj, 0);
    apply(adj, factor);
  } else if (persist) {
    *stored = kQ11One;
    apply(adj, 0);
    if (reset_to != 0) apply(adj, reset_to);
  } else {
    apply_stored(adj, apply, *stored);
  }
}

// The shift rounds down, so 2048 reads as 100 but 2457 as 119.
int32_t percent(int32_t q11) { return (q11 * 100) >> 11; }

}  // namespace

// Returns how many notices were filled; an unknown code changes nothing and returns 0.
int rgl_param_change(RglAdjust* adj, RglUserFactors* user, int code, int v, bool persist,
                     RglNotice notices[RGL_MAX_NOTICES]) {
  switch (code) {
    case MOD_PITCH:
      change_relative(adj, rgl_pitch_apply, &user->pitch, v, persist);
      notices[0] = {MOD_PITCH, percent(adj->reported_pitch)};
      return 1;
    case MOD_DUREE:
      change_relative(adj, rgl_duration_apply, &user->duration, v, persist);
      notices[0] = {MOD_DUREE, percent(adj->reported_duration)};
      return 1;
    case NO_MOD_IN_REG:
      // Cleared before both stored factors are re-applied, so that they are applied with the flag
      // already off.
      adj->settings_on = 0;
      apply_stored(adj, rgl_duration_apply, user->duration);
      apply_stored(adj, rgl_pitch_apply, user->pitch);
      notices[0] = {MOD_DUREE, (adj->phoneme_factor * 25) >> 9};
      notices[1] = {MOD_PITCH, (adj->pitch.slope[0] * 25) >> 9};
      return 2;
    case SET_DUREE:
      change_absolute(adj, rgl_duration_apply, &user->duration, v, absolute_factor(v), persist, 0);
      notices[0] = {MOD_DUREE, percent(adj->reported_duration)};
      return 1;
    case SET_VITESSE:
      // The factor is computed before the call, even for a reset, so 0 must be kept away from the
      // division in speed_factor. A speed of 150 gives 10000 / 150 = 66, then 1351.
      change_absolute(adj, rgl_duration_apply, &user->duration, v, v != 0 ? speed_factor(v) : 0, persist, 0);
      notices[0] = {SET_VITESSE, (adj->reported_duration * 10000) >> 11};
      return 1;
    case MOD_SET_PITCH:
      change_absolute(adj, rgl_pitch_apply, &user->pitch, v, absolute_factor(v), persist, kQ11One);
      notices[0] = {MOD_PITCH, percent(adj->reported_pitch)};
      return 1;
    default:
      return 0;
  }
}

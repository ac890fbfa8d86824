// Harmonic-plus-noise frame synthesis: decoded frames become 16-bit samples.
//
// Each frame has a voiced part, harmonics of its F0 whose amplitudes follow
// a 12th-order spectral envelope, and a noise part, white noise through an
// all-pole filter. Everything is fixed point with explicit widths except the
// conversion of line spectral frequencies to predictor coefficients
// (hnm_lsf.cpp, built without floating-point contraction), so the samples
// are the same on every build.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tessara/hnm/hnm_control.h"

inline constexpr int HNM_MAX_HARMONICS = 100;
inline constexpr int HNM_NOISE_HISTORY = 40;
inline constexpr int HNM_MAX_SEGMENTS = 10;  // segments of a phoneme's prosody

// The synthesis state of a task, carried from frame to frame.
struct HnmSynthState {
  uint16_t prev_f0 = 0;  // frame F0 units (8000/65536 Hz)
  std::array<int32_t, HNM_MAX_HARMONICS> prev_amps{};
  uint16_t phase = 0;  // units of 2 pi / 65536
  std::array<int32_t, HNM_NOISE_HISTORY> noise_history{};
  uint32_t noise_seed = 0;
  int rate = 0;         // analysis rate = output rate (Hz)
  int noise_order = 0;  // 2c + 4
  int coefs = 0;        // 2c + 19

  // Clears the carried values and sets the layout of a rate; false when
  // the rate gives no usable layout (noise order above the history).
  bool reset(int rate_hz);
};

// One phoneme's prosody: count = number of values (segments + 1), 0 for
// none; durations in samples, F0 values in Hz (-1: the unit's own).
struct HnmProsodyRecord {
  int count = 0;
  int32_t durations[HNM_MAX_SEGMENTS] = {};
  int32_t f0[HNM_MAX_SEGMENTS + 1] = {};
  char phone[2] = {' ', ' '};
  bool scaled = false;
};

// 0 and a reset of the state when the table's analysis rate is nonzero and
// equals the output rate (the only rate the frames are synthesised at);
// -1 otherwise.
int hnm_check_rate(int table_rate, int rate, HnmSynthState* state);

// Harmonics of a frame F0 value: 0 for 0, else min(100, 32768 / f - 1).
int hnm_harmonic_count(uint32_t f0);

// The sine table (65536 values of 32767 sin, truncated) and the inverse
// square-root table (49 values).
const int16_t* hnm_sine_table();
const uint16_t* hnm_inv_sqrt_table();
// 2^30 / sqrt(x) by the table; 2^30 - 1 for x <= 0.
int64_t hnm_inv_sqrt(int64_t x);

// Predictor coefficients in Q12 (a[0] = 4096, a[1..order]) of `order` (even)
// line spectral frequencies.
void hnm_lsf_to_predictor(const uint16_t* lsf, int order, int32_t* a);

// The harmonic amplitudes (100 entries) of a frame at the F0 value f0_new,
// with the control record's curves (may be null); returns their count.
int hnm_frame_amplitudes(const uint16_t* frame, int32_t* amps, uint16_t f0_new, const HnmControl* control);

// count samples of one frame into out: harmonics from the state's previous
// F0 and amplitudes to f0 and amps, noise of the frame's noise frequencies
// and gain, both times the energy factor (256 = 1).
void hnm_synth_frame(int16_t* out, const uint16_t* noise_lsf, uint16_t noise_gain, const int32_t* amps, uint16_t f0,
                     int count, int32_t energy, HnmSynthState* state);

// count frames (state->coefs values each) over total samples: F0 from
// f0_start to f0_end in Hz (either below 1: each frame's own), pitch and
// energy percentages, join the concatenation frame or -1. Returns the
// samples written (count x (total / count)).
int hnm_synth_segment(int16_t* out, int f0_start, int f0_end, int pitch_pct, int energy_pct, int total,
                      const HnmControl* control, HnmSynthState* state, const uint16_t* frames, int count, int join);

// The effective factors a phoneme is synthesised with.
struct HnmSynthFactors {
  double pitch_slope = 1.0;  // pitch percentage of phonemes without prosody / 100
  double energy = 1.0;
};

// One phoneme of `count` frames with its concatenation frame `join`, laid
// over its prosody record (or, without one, over max_samples with its own
// F0). Returns the samples written, at most max_samples.
int hnm_synth_unit(int16_t* out, const uint16_t* frames, int count, int join, const HnmProsodyRecord& record,
                   int max_samples, const HnmSynthFactors& factors, const HnmControl* control, HnmSynthState* state);

// What a receiver of coded output does with a packet (SYC_HNM_SIG) and the
// voice's table: its frames synthesised as one segment with the packet's F0
// (or the frames' own), pitch and energy at 100 %, over the packet's
// duration (or its frames' natural length). 0, or -1 for a packet the
// table does not read.
int hnm_decode_packet(const uint8_t* packet, int length, const uint8_t* table, int table_size, HnmSynthState* state,
                      std::vector<int16_t>* out);

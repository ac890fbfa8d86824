// Records of the regulator: phonemes with their prosody, units with their
// pitch marks and per-period factors, and the pitch and duration transform
// of the current voice.
#pragma once

#include <cstdint>

// Phonemes of one pending unit sequence.
inline constexpr int MAX_PHON_UAC = 16;
// Segments of one phoneme.
inline constexpr int RGL_MAX_SEGMENTS = 10;
// Marks of one unit (periods: one less).
inline constexpr int RGL_MAX_MARKS = 1000;

// One phoneme: segment durations (milliseconds as received, samples after
// conversion) and period targets at the segment ends (Hz as received,
// samples per period after conversion, 0 = unvoiced).
struct RglPhoneme {
  int32_t points;  // segments + 1; 0 = no prosody
  int16_t duration[RGL_MAX_SEGMENTS];
  int16_t target[RGL_MAX_SEGMENTS + 1];
  char code[2];
  uint8_t converted;
};

// One diphone unit: where its signal lies and its pitch marks (positions in
// samples from the unit's start), with a duration and a pitch factor (Q11)
// for each period between two marks. count 1 is the empty unit.
struct RglUnit {
  int32_t start;   // byte offset of the signal in its part
  int32_t length;  // bytes
  int32_t part;
  int32_t count;
  int32_t middle;
  int32_t marks[RGL_MAX_MARKS + 1];
  int16_t voiced[RGL_MAX_MARKS];
  int16_t duration[RGL_MAX_MARKS];
  int16_t pitch[RGL_MAX_MARKS];
  int32_t compressed_start;  // coding 80: the unit's first frame in its part
  int16_t lead;              // coding 80: decoded samples before mark 0
};

// The empty unit: one mark at 0, no period.
inline void rgl_unit_empty(RglUnit* unit) {
  unit->start = 0;
  unit->length = 0;
  unit->compressed_start = 0;
  unit->lead = 0;
  unit->count = 1;
  unit->middle = 0;
  unit->marks[0] = 0;
  unit->voiced[0] = 0;
}
inline bool rgl_unit_real(const RglUnit& unit) { return unit.count >= 2; }

// The voice's pitch transform: target frequency = (slope * F0 + offset) /
// 2048, slot 0 for a single segment or above the threshold, slot 1 below.
// threshold -1: no transform; 0: one segment; otherwise the frequency in
// Hz that separates the two segments.
struct RglPitchMap {
  int16_t slope[2];
  int32_t offset[2];
  int16_t threshold;
};

// The pitch and duration settings of one voice, computed at open.
struct RglVoiceModel {
  int16_t phoneme_factor;
  int16_t silence_factor;
  RglPitchMap pitch;
};

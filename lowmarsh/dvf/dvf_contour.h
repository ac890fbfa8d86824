// The contour of a Dutch sentence: its phonemes with their durations and
// the pitch targets built from the annotated string (dvf_targets), then
// the plosive pass and the closure envelope that fit each phoneme's
// duration to its unit and move the targets with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lowmarsh/dvf/dvf_ept.h"
#include "lowmarsh/dvf/dvf_record.h"
#include "lowmarsh/dvf/dvf_timing.h"
#include "lowmarsh/dvf/dvf_units.h"

// An envelope entry: time in ms and value.
struct DvfEnvelopeEntry {
  int16_t time;
  uint16_t value;
};

struct DvfContour {
  std::vector<uint8_t> phonemes;
  std::vector<int16_t> durations;
  std::vector<int> kept;            // for each phoneme, its position in the string
  std::vector<DvfTarget> targets;   // the terminator included
  std::vector<int16_t> unit_ids;    // the plosive pass's unit identifiers
  std::vector<DvfEnvelopeEntry> envelope;
  uint32_t total_ms = 0;
};

// Builds the targets from the string (at most 9 points a phoneme: the
// first 9 are taken; room for capacity phonemes and capacity/2 targets).
// 0, or -1 (the contour then empty).
int dvf_targets(const EptString& str, int capacity, DvfContour* contour);

// The plosive pass over the contour's phonemes: each phoneme's unit value
// (4 ms units) and, for the plosives, its burst value, on the timing
// object. 1 when every unit was identified, else 0.
int dvf_plosives(DvfTiming& timing, DvfContour& contour, const DvfUnitTables& units = dvf_dutch_units);

// The closure envelope: each phoneme's duration is corrected to fit its
// unit (no shorter than its closure allows), the pitch targets moving with
// it; the envelope keeps to its room of 2n + 1 entries (n the capacity).
void dvf_envelope(DvfTiming& timing, DvfContour& contour);
// The envelope's room: 2n + 1 entries for the sentence's capacity n (the
// timing object's, or the phoneme count when that is larger).
size_t dvf_envelope_room(const DvfTiming& timing, const DvfContour& contour);

// Position accessors (1-based positions of the contour's phonemes; 0
// outside them): the unit identifier the plosive pass stored at a
// position, and a plosive's burst value.
int16_t dvf_contour_class_at(const DvfContour& contour, int position);
uint8_t dvf_burst_at(const DvfTiming& timing, int position);

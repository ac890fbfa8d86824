// The sentence record that ddvf sends to ddtp as the payload of one
// SYC_DVF_HLP item: the final phoneme string of the sentence, one duration
// per position, the marks of the sentence's other items per position and
// the pitch targets.
//
// Like the G2pSentence it is made from, the record is flat and trivially
// copyable: it holds its arrays by value, so the item stream copies it
// whole and whoever drops the item has nothing else to free. The kind never
// leaves the process all the same (syc_item_carries_addresses).
//
// Positions are 1-based: position p is byte p-1 of the arrays.
#pragma once

#include <cstdint>
#include <type_traits>

#include "lowmarsh/dg2p/g2p_sentence.h"

// The capacity n of a sentence: its positions.
inline constexpr int DVF_CAPACITY = G2P_TIER_SIZE;
// Room for the pitch targets (n/2) and the rule pass's pitch points (n/10).
inline constexpr int DVF_TARGET_ROOM = DVF_CAPACITY / 2;
inline constexpr int DVF_POINT_ROOM = DVF_CAPACITY / 10;
// The pause ddtp closes a sentence with, in ms (level 2 x 200 ms).
inline constexpr int DVF_CLOSING_PAUSE_MS = 400;

// A pitch target: the pitch in Hz and the length in 1/11 ms. The targets
// follow each other from the sentence's start; the list ends with a target
// of length 0 whose pitch is the final pitch.
struct DvfTarget {
  int16_t pitch;
  uint16_t length;
};

struct DvfRecord {
  int16_t first;         // first position of the sentence
  int16_t last;          // last position (first > last: no phoneme)
  int16_t target_count;  // targets, the terminator included
  uint32_t total_ms;     // the durations of the sentence plus its closing pause
  // The settings the record was computed with.
  int16_t pitch;
  int16_t speed;
  int16_t level;
  int16_t voice_register;
  uint8_t phonemes[DVF_CAPACITY];  // the phoneme string (tier 0 after the rule pass)
  uint8_t marks[DVF_CAPACITY];     // items of the sentence after position p, at p-1
  int16_t durations[DVF_CAPACITY];  // ms per position
  DvfTarget targets[DVF_TARGET_ROOM + 1];
};

static_assert(std::is_trivially_copyable_v<DvfRecord>, "the record travels as item bytes");
static_assert(sizeof(DvfRecord) < 32767, "the record fits one item");

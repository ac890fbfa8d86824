// Records of the unit selection: the target of every buffered phoneme, the
// unit request it carries, the cost parameters, and the unit entries and
// candidates of the search.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr const char* SEL_TEXT = "selection 1.0 17/05/01 (selection des unites TESSARA)";
inline constexpr const char* SEL_SOURCE_SYC_SEL = "tessara/selection/syc_sel";

// Unit requests.
inline constexpr int SEL_UAC_PHONES = 32;     // offsets of a SYC_UAC_ID
inline constexpr int SEL_UAC_ID_BYTES = 132;  // SYC_UAC_ID payload
inline constexpr int SEL_UAC_ID2_BYTES = 8;   // SYC_UAC_ID2 payload

// Unknown positions of a target.
inline constexpr uint8_t SEL_NONE = 255;

// The request area of a target: a SYC_UAC_ID (unit types 0 and 2) or, in
// its first bytes, a SYC_UAC_ID2 (type 3).
struct SelRequest {
  // SYC_UAC_ID: phonemes covered, audio part (-1 none), 12-byte records.
  int16_t count = 0;
  int16_t part = -1;
  int32_t offsets[SEL_UAC_PHONES] = {};
  // SYC_UAC_ID2: first and last phoneme within the description, part, and
  // the description's offset in the part's .sgm.
  uint8_t first = 0;
  uint8_t last = 0;
  uint8_t part2 = 255;
  int32_t description = 0;
};

// A unit of an access node, with the join weight of the node's key.
struct SelUnitEntry {
  int32_t unit = 0;     // unit number (types 0, 2) or description offset (type 3)
  uint8_t first = 0;
  uint8_t last = 0;
  uint8_t part = 0;
  uint8_t join_weight = 0;
};

// A pre-selected unit (type 3): the node's units and the index of its first
// unit in the concatenation costs.
struct SelPreselection {
  std::vector<SelUnitEntry> units;
  int32_t first_unit = 0;
};

// The selection's record of one buffered phoneme. Positions are phoneme
// indices within the buffer; SEL_NONE (or -1) unknown.
struct SelTarget {
  int32_t group_begin = -1;
  int32_t group_end = -1;
  uint8_t boundary = SEL_NONE;  // first character of the record that closes the group
  uint8_t word_begin = SEL_NONE;
  uint8_t word_end = SEL_NONE;
  uint8_t word_tag = 0;
  int16_t chunk = -1;
  uint8_t syllable_begin = SEL_NONE;
  uint8_t syllable_end = SEL_NONE;
  uint8_t stress = 0;           // bits 0-1: the stress of the phoneme's syllable
  uint8_t prosody[6] = {};      // prosody code of the two halves
  int16_t phone = 0;            // phone index in the voice's table
  SelRequest request;
  std::unique_ptr<SelPreselection> preselected;
  std::vector<uint8_t> key;     // phone indices of the chosen unit (empty: none)
  int16_t unit_count = 0;       // recorded units matching the key (0: missing unit)
  uint8_t unit_length = 0;      // phonemes the unit starting here covers (0: none)
};

// The payload of SYC_COST_FCT: 17 triplets (weight, low, high).
inline constexpr int SEL_COST_TRIPLETS = 17;
inline constexpr int SEL_COST_BYTES = 3 * SEL_COST_TRIPLETS;  // 51
struct SelCostTriplet {
  uint8_t weight;
  uint8_t low;
  uint8_t high;
};
struct SelCostParams {
  SelCostTriplet t[SEL_COST_TRIPLETS];
};
static_assert(sizeof(SelCostParams) == SEL_COST_BYTES);
// Triplets read by the target cost.
enum : int {
  SEL_COST_LEFT = 6,
  SEL_COST_RIGHT = 7,
  SEL_COST_PITCH = 8,
  SEL_COST_SLOPE = 9,
  SEL_COST_DURATION = 10,
  SEL_COST_GROUP = 11,
  SEL_COST_BOUNDARY = 12,
  SEL_COST_WORD = 13,
  SEL_COST_SYLLABLE = 15,
};
// The defaults set at every voice change.
SelCostParams sel_cost_defaults();

// The selection parameters of a voice (from its voice-table entry).
struct SelParams {
  int16_t threshold = 0;     // pre-selection threshold
  int16_t percentage = 100;  // candidate percentage
  int16_t minimum = 1;       // candidate counts
  int16_t maximum = 1430;
};

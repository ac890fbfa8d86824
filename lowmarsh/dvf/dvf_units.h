// The unit tables of the Dutch base durations and the unit identification
// over a phoneme string.
//
// A unit is a pair of phonemes (across a syllable boundary '-' when one
// stands between them), or a pair extended by one or two characters found
// among the pair's candidate contexts. Each unit gives each of its
// phonemes a byte in 4 ms units; consecutive units share their boundary
// phoneme, which so receives the end of one unit and the start of the
// next.
//
// The tables of the Dutch model are generated at build time by
// dvf_unitgen (tools/dvf_unitgen) from data/durations.csv.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int DVF_CLASSES = 49;
inline constexpr int DVF_PAIR_LAST = 1708;       // pair identifiers 1..1708
inline constexpr int DVF_BOUNDARY_FIRST = 1709;  // pairs across '-' (1709..1729)
inline constexpr int DVF_EXT1_FIRST = 1730;      // pairs extended by one (1730..1819)
inline constexpr int DVF_EXT2_FIRST = 1820;      // pairs extended by two (1820..1840)
inline constexpr int DVF_UNIT_LAST = 1840;
inline constexpr uint16_t DVF_PAIR_ID = 0x1FFF;  // the pair entry's identifier bits
inline constexpr uint16_t DVF_PAIR_BIT13 = 0x2000;
inline constexpr uint16_t DVF_PAIR_BIT14 = 0x4000;

// A candidate: the stretch [lo, hi) of the sorted contexts of its length.
struct DvfCandidate {
  uint16_t lo;
  uint16_t hi;
};

// A context string of one or two characters and the longer unit it names.
struct DvfContext {
  uint8_t text[2];
  uint16_t unit;
};

struct DvfUnitTables {
  const uint8_t* class_map;          // 256 codes -> class 0..48
  const uint16_t* pairs;             // DVF_CLASSES x DVF_CLASSES
  const uint16_t* candidate_start;   // per identifier 0..DVF_UNIT_LAST+1: first candidate
  const DvfCandidate* candidates;    // candidate g of an identifier at start + g - 1
  const DvfContext* contexts1;       // sorted, length-1 contexts
  int contexts1_count;
  const DvfContext* contexts2;       // sorted, length-2 contexts
  int contexts2_count;
  const uint8_t* pair_values;        // 2 bytes per identifier 0..DVF_BOUNDARY_FIRST+20
  const uint8_t* ext1_values;        // 3 bytes per identifier from DVF_EXT1_FIRST
  const uint8_t* ext2_values;        // 4 bytes per identifier from DVF_EXT2_FIRST
};

// The Dutch unit tables (generated).
extern const DvfUnitTables dvf_dutch_units;

// The phoneme characters in class order (classes 1 to 48).
extern const uint8_t dvf_class_symbols[DVF_CLASSES - 1];

// One unit identified at a position.
struct DvfUnit {
  int id;   // 0: none
  int end;  // the position the unit ends at (the next one starts there)
};

// The unit starting at 1-based position p of text[0..length).
DvfUnit dvf_identify(const DvfUnitTables& tables, const uint8_t* text, int length, int p);

// The base durations (4 ms units) over positions [s, e) of text (1-based
// positions, e at most length + 1) added into out (indexed p - 1, cleared
// over the range first); with ids, each unit's identifier is stored at
// its start. False when a unit has identifier 0 (the result incomplete).
bool dvf_base_units(const DvfUnitTables& tables, const uint8_t* text, int length, int s, int e, int16_t* out,
                    int16_t* ids = nullptr, uint8_t* last_byte = nullptr);

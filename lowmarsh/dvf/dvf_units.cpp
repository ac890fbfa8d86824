// Unit identification and base durations (see dvf_units.h).
#include "lowmarsh/dvf/dvf_units.h"

#include <algorithm>
#include <cstring>

// Finds the stored unit that begins at a phoneme and sums the units' values into base durations.
// dvf_identify turns two characters into classes, looks up their pair entry, tries the longer
// contexts listed for it and falls back on the pair. dvf_base_units calls it along the range,
// starting each time where the last unit ended, and picks the value table by identifier and
// length.
const uint8_t dvf_class_symbols[DVF_CLASSES - 1] = {
    '#', '$', '?', '@', 'A', 'E', 'G', 'H', 'I', 'J', 'N', 'O', 'S', 'V', 'Y', 'Z',
    '^', 'a', 'b', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p',
    'r', 's', 't', 'u', 'v', 'w', 'y', 'z', 0x83, 0x88, 0x90, 0x93, 0x94, 0x96, 0x99, 0xA4};

namespace {

constexpr uint8_t kBoundary = '-';
constexpr int kLowIds = 21;  // pair identifiers that name a boundary unit across '-'

// Positions outside the string read as code 0, so a pair may reach past the end and still index
// the tables.
uint8_t char_at(const uint8_t* text, int length, int q) { return q >= 1 && q <= length ? text[q - 1] : 0; }

int pair_entry(const DvfUnitTables& t, const uint8_t* text, int length, int a, int b) {
  return t.pairs[t.class_map[char_at(text, length, a)] * DVF_CLASSES + t.class_map[char_at(text, length, b)]];
}

// The context of length g at position q found in the candidate's stretch.
const DvfContext* find_context(const DvfUnitTables& t, const DvfCandidate& c, int g, const uint8_t* at) {
  const DvfContext* list = g == 1 ? t.contexts1 : t.contexts2;
  const int count = g == 1 ? t.contexts1_count : t.contexts2_count;
  if (list == nullptr || c.hi > count || c.lo >= c.hi) return nullptr;
  const DvfContext* first = list + c.lo;
  const DvfContext* last = list + c.hi;
  // The search needs the stretch sorted by byte value over the first g characters. It yields the
  // first context not below the key, so equality is checked again afterwards.
  const DvfContext* hit = std::lower_bound(first, last, at, [g](const DvfContext& x, const uint8_t* key) {
    return std::memcmp(x.text, key, static_cast<size_t>(g)) < 0;
  });
  return hit != last && std::memcmp(hit->text, at, static_cast<size_t>(g)) == 0 ? hit : nullptr;
}

}  // namespace

DvfUnit dvf_identify(const DvfUnitTables& t, const uint8_t* text, int length, int p) {
  int entry;
  int first;
  int mode = 0;
  int id;
  if (char_at(text, length, p + 1) == kBoundary) {
    entry = pair_entry(t, text, length, p, p + 2);
    id = entry & DVF_PAIR_ID;
    // Identifiers 1 to 21 are shifted behind the plain pairs: 5 becomes 5 + 1708 = 1713.
    if (id >= 1 && id <= kLowIds) id += DVF_PAIR_LAST;
    first = p + 3;
    if ((entry & DVF_PAIR_BIT14) != 0) mode = 2;
  } else {
    entry = pair_entry(t, text, length, p, p + 1);
    id = entry & DVF_PAIR_ID;
    first = p + 2;
    if ((entry & DVF_PAIR_BIT13) != 0) mode = 1;
  }
  const int pair_id = id;
  if (id <= 0 || id > DVF_UNIT_LAST) return {id > DVF_UNIT_LAST ? 0 : id, first - 1};
  const int start = t.candidate_start[id];
  // The next identifier's start closes this one's list, so the table needs one entry beyond the
  // last identifier.
  const int count = t.candidate_start[id + 1] - start;
  if (count <= 0) return {id, first - 1};
  // The longer context is tried first and so wins over the shorter. One that would run past the
  // text is skipped: with first at 10 and length 10, only g = 1 is tried.
  for (int g = std::min(count, 2); g >= 1; --g) {
    if (first + g - 1 > length) continue;
    const DvfContext* hit = find_context(t, t.candidates[start + g - 1], g, text + first - 1);
    if (hit != nullptr) return {hit->unit, first + g - 1};
  }
  // Without a matching context, a flagged entry changes sides. Across a boundary, identifier 5
  // with only bit 14 set stays 5 instead of 1713; without a boundary, 5 with only bit 13 set
  // becomes 1713. When both bits are set the identifier is 0.
  if (mode == 2) id = (entry & DVF_PAIR_BIT13) != 0 ? 0 : entry & DVF_PAIR_ID;
  if (mode == 1) {
    id = (entry & DVF_PAIR_BIT14) != 0 ? 0 : entry & DVF_PAIR_ID;
    if (id >= 1 && id <= kLowIds) id += DVF_PAIR_LAST;
  }
  if (mode == 0) id = pair_id;
  // Only a pair with both bits set arrives here as 0, and it takes unit 40 instead.
  if (id == 0) id = 40;
  return {id, first - 1};
}

bool dvf_base_units(const DvfUnitTables& t, const uint8_t* text, int length, int s, int e, int16_t* out,
                    int16_t* ids, uint8_t* last_byte) {
  e = std::min(e, length + 1);
  for (int q = s; q < e; ++q) {
    out[q - 1] = 0;
    if (ids != nullptr) ids[q - 1] = 0;
    if (last_byte != nullptr) last_byte[q - 1] = 0;
  }
  bool complete = true;
  int p = s;
  while (p < e - 1) {
    const DvfUnit u = dvf_identify(t, text, length, p);
    if (ids != nullptr) ids[p - 1] = static_cast<int16_t>(u.id);
    if (u.id == 0) complete = false;
    // A unit may reach beyond the range; cutting it keeps the writes below e.
    const int end = std::min(u.end, e - 1);
    bool spans_boundary = false;
    for (int q = p; q <= end; ++q) spans_boundary = spans_boundary || char_at(text, length, q) == kBoundary;
    // Counts the phonemes beyond the pair, leaving out the boundary: from 4 to 6 this is 1, or 0
    // when position 5 is '-'. An extended unit cut short no longer fits its table, gets no row and
    // makes the result incomplete.
    const int k = end - p - 1 - (spans_boundary ? 1 : 0);
    const uint8_t* row = nullptr;
    if (u.id > 0 && k <= 0 && u.id < DVF_EXT1_FIRST) row = t.pair_values + u.id * 2;
    if (k == 1 && u.id >= DVF_EXT1_FIRST && u.id < DVF_EXT2_FIRST) row = t.ext1_values + (u.id - DVF_EXT1_FIRST) * 3;
    if (k == 2 && u.id >= DVF_EXT2_FIRST && u.id <= DVF_UNIT_LAST) row = t.ext2_values + (u.id - DVF_EXT2_FIRST) * 4;
    if (row == nullptr) complete = false;
    int i = 0;
    for (int q = p; q <= end && row != nullptr; ++q) {
      if (char_at(text, length, q) == kBoundary) continue;
      if (i < k + 2) {
        // Added, because the first phoneme may already hold the previous unit's last value: units
        // 10, 12 and 7, 9 give 10, 19, 9. last_byte is overwritten instead and keeps the 7.
        out[q - 1] = static_cast<int16_t>(out[q - 1] + row[i]);
        if (last_byte != nullptr) last_byte[q - 1] = row[i];
      }
      ++i;
    }
    if (end <= p) break;
    p = end;
  }
  return complete;
}

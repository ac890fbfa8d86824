// The Dutch intonation model: a declination baseline over each phrase and
// the pitch movements and points that the intonation symbols (tier 4)
// attach to their phonemes, kept in the knowledge base IntonBase.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lowmarsh/dvf/dvf_ept.h"

// Anchors: 1 the time counts from the phoneme's start, 0 from its end.
struct IntonMovement {
  std::string name;
  uint32_t from_start;
  int16_t offset, start, excursion, duration;
};
struct IntonPoint {
  std::string name;
  uint32_t from_start;
  int16_t offset, value;
};
struct IntonReset {
  std::string name;
  int32_t words[3];
};
struct IntonDeclination {
  std::string name;
  uint32_t flag;
  int16_t reserved, end, slope, top;
};
// A reference to an entry: list 1 to 4, 1-based index.
struct IntonRef {
  uint8_t list;
  int16_t index;
};
struct IntonPattern {
  uint8_t key;
  std::vector<IntonRef> refs;
};

class IntonBase {
 public:
  // 0, or 1..4 when the name exists in list 1..4.
  int add_movement(const IntonMovement& m);
  int add_point(const IntonPoint& p);
  int add_reset(const IntonReset& r);
  // A declination named "ddefault" (any case) goes first.
  int add_declination(const IntonDeclination& d);
  // 0, 5 when the key exists, 6 when a name is in no list.
  int add_pattern(uint8_t key, const std::vector<std::string>& names);
  const IntonPattern* pattern(uint8_t key) const;
  const IntonMovement* movement(int index) const;
  const IntonPoint* point(int index) const;
  const IntonReset* reset(int index) const;
  const IntonDeclination* declination(int index) const;
  const IntonDeclination* first_declination() const { return declination(1); }

 private:
  int list_of(const std::string& name, int16_t* index) const;

  std::vector<IntonMovement> m_movements;
  std::vector<IntonPoint> m_points;
  std::vector<IntonReset> m_resets;
  std::vector<IntonDeclination> m_declinations;
  std::vector<IntonPattern> m_patterns;  // sorted by key
};

// The constant Dutch base: 16 movements, 3 points, the declination
// "dDefault" and 19 patterns.
const IntonBase& dvf_inton_base();

// The intonation pass over a string whose durations are final. 0.
int inton_apply(EptString& str, const IntonBase& base);

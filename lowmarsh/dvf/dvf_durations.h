// The Dutch phoneme duration model: base durations from the unit tables
// (dvf_units.h), then the duration rules of the knowledge base DurBase
// over each phoneme's features (its neighbours, morpheme boundary,
// prominence and accent, place of its syllable in the word, cluster,
// open or closed syllable).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lowmarsh/dvf/dvf_timing.h"
#include "lowmarsh/dvf/dvf_tracks.h"
#include "lowmarsh/dvf/dvf_units.h"

// A condition: mode 0 ignore, 1 must hold, 2 must not hold.
struct DurCondition {
  uint8_t mode = 0;
  int16_t value = 0;
};

// Action codes on a duration d with a value v (hundredths where noted).
enum DurAction : uint8_t {
  DUR_TIMES = 0,    // d = (d x v + 50) / 100
  DUR_DIVIDE = 1,   // d = d x 100 / v
  DUR_PLUS = 2,     // d = d + v / 100
  DUR_MINUS = 3,    // d = d - v / 100
  DUR_SET = 4,      // d = v / 100
  DUR_AT_MOST = 5,  // d = v / 100 when smaller
  DUR_AT_LEAST = 6, // d = v / 100 when larger
};

struct DurConditions {
  std::string klass;  // a class set's name, or one phoneme
  uint8_t left_mode = 0;
  std::string left_set;
  uint8_t right_mode = 0;
  std::string right_set;
  DurCondition plus, accent, prominence, position, cluster, part, syllables;
};

struct DurRule {
  DurConditions when;
  uint8_t action = DUR_SET;
  int32_t value = 0;
};

struct DurActionRow {
  bool present = false;
  uint8_t type = DUR_SET;
  int32_t value = 0;
};

// A pitch rule: conditions and actions on a pitch record's start, end and
// time.
struct DurPitchRule {
  DurConditions when;
  DurActionRow start, end, time;
};

struct DurPitch {
  int32_t start = 0;
  int32_t end = 0;
  int32_t time = 0;
};

// The features of one phoneme position.
struct DurFeatures {
  uint8_t phoneme = 0;
  uint8_t left = 0;   // 0: none
  uint8_t right = 0;  // 0: none
  int plus = 0;
  int prominence = 0;  // 0..2
  int accent = 0;
  int position = 0;    // 1 first syllable, 2 medial, 3 final, 4 final before '#'
  int syllables = 0;
  int cluster = 0;     // 0, 2 or 3
  int part = 0;        // 3 closed, 2 open, 1 other
};

class DurBase {
 public:
  // False when the set has no name or no characters.
  bool add_class(const std::string& name, const std::string& chars);
  // False without a phoneme class, or with a neighbour mode but no set.
  bool add_rule(const DurRule& rule);
  bool add_pitch_rule(const DurPitchRule& rule);
  // A copy of the first class set of that name.
  std::optional<std::string> find_class(const std::string& name) const;
  // Every duration rule in order.
  int apply(const DurFeatures& f, int d) const;
  // Every pitch rule in order.
  void apply_pitch(const DurFeatures& f, DurPitch* pitch) const;
  int rule_count() const { return static_cast<int>(m_rules.size()); }

 private:
  bool holds(const DurConditions& c, const DurFeatures& f) const;
  bool in_set(const std::string& name, uint8_t c) const;

  std::vector<std::pair<std::string, std::string>> m_classes;
  std::vector<DurPitchRule> m_pitch_rules;
  std::vector<DurRule> m_rules;
};

// The constant Dutch base: the six class sets and the 23 rules.
const DurBase& dvf_dur_base();
// A rule's action on a duration.
int dur_act(uint8_t action, int32_t value, int d);

// True for the stress marks ' ` and ".
bool dvf_is_stress_mark(uint8_t c);

// The duration model over a six-track record (tiers 0 to 4 as byte tracks,
// the rule pass's durations as a 16-bit track) with the unit tables: fills
// the durations of every position, removes tiers 1 to 3 (the record keeps
// the phonemes, tier 4 and the durations) and copies the durations to the
// timing object. 0, or -1 when a class set is missing or a unit is not
// identified.
int dvf_durations(DvfTracks& tracks, DvfTiming& timing, const DvfUnitTables& units = dvf_dutch_units);

// The instances of a recorded corpus: every pair of consecutive phones of
// an utterance is one instance of its diphone, cut from the mark nearest
// the first phone's middle to the mark nearest the second's, its middle
// mark the one nearest their boundary (a silence's half at most 100 ms).
//
// The labels are automatic, so instances are measured and outliers marked
// before a unit is chosen:
// - a phone whose duration lies outside its 5th-95th percentile (for a
//   phone seen at least kMinPercentileCount times);
// - a phone whose energy or zero-crossing rate lies beyond three median
//   absolute deviations from its phone's (a silent vowel, an s without
//   noise; for a phone seen at least kMinDeviationCount times; the
//   deviation taken at least 1 dB and 0.005 crossings a sample);
// - voiced periods that jump by more than 40 % or leave the speaker's F0
//   range (the 1st-99th percentile of the corpus's voiced periods);
// - a half with fewer than two marks, or more marks than a unit holds
//   (such an instance cannot be cut at all).
// A period is voiced when the phone it lies in is: the periods before the
// middle mark belong to the first phone, the others to the second.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "tools/festvox/corpus.h"
#include "tools/festvox/label_table.h"

namespace kvx::festvox {

inline constexpr double kMaxSilenceHalf = 0.1;        // seconds
inline constexpr double kMaxPeriodJump = 0.4;         // relative change between voiced periods
inline constexpr double kDeviationLimit = 3.0;        // median absolute deviations
inline constexpr int kMinPercentileCount = 20;
inline constexpr int kMinDeviationCount = 5;
inline constexpr int kMaxUnitMarks = 256;

// Why an instance is set aside (bits).
enum Rejection : unsigned {
  kShortHalf = 1u,        // a half with fewer than two marks: cannot be cut
  kTooManyMarks = 2u,     // more marks than a unit holds: cannot be cut
  kOddDuration = 4u,
  kOddEnergy = 8u,
  kOddZeroCrossings = 16u,
  kPitchJump = 32u,
  kOutOfPitchRange = 64u,
};

struct Instance {
  int utterance = 0;
  int segment = 0;        // the first phone's segment; the second is segment + 1
  int start = 0;          // mark indices into the utterance's marks
  int middle = 0;
  int end = 0;
  double left_ms = 0;     // the two phones' durations
  double right_ms = 0;
  double f0 = 0;          // Hz at the boundary; 0 when neither period there is voiced
  double energy_db = 0;   // of the cut
  unsigned rejected = 0;  // Rejection bits
  bool cuttable() const { return (rejected & (kShortHalf | kTooManyMarks)) == 0; }
};

using PhonePair = std::pair<int, int>;   // label-table rows

struct InstanceSet {
  std::map<PhonePair, std::vector<Instance>> pairs;   // instances in corpus order
  double f0_low = 0;    // the speaker's F0 range, Hz
  double f0_high = 0;
  int total = 0;
  int rejected = 0;     // instances with any rejection bit
};

InstanceSet collect_instances(const Corpus& corpus, const LabelTable& phones);

// Whether the period that starts at mark k of an instance is voiced.
bool period_voiced(const Instance& instance, const Corpus& corpus, const LabelTable& phones, int k);

}  // namespace kvx::festvox

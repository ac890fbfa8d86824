// The built-in stress patterns and their tag index. The build writes both
// (stress_patterns.inc) from the given rows in data/stress_patterns.csv, the
// tags of data/stress_tags.txt and, when set-up derived them from the
// lexicon, the derived rows.
#include "thamwick3/transcriber/phoneme.h"

namespace {

#include "stress_patterns.inc"

}  // namespace

const StressPattern* stress_patterns() { return kStressPatterns; }
int stress_pattern_count() { return static_cast<int>(sizeof kStressPatterns / sizeof kStressPatterns[0]); }
const StressTagRange* stress_tag_index() { return kStressTagIndex; }

/*
 * Turns the marks of one syllable and its neighbours into the 0-or-1 vector that the pitch tree
 * tests. The vector is cleared first, then the pause flag, the two nearest-boundary groups and the
 * ten slots are written at the offsets from f0_tree.h. Nothing is kept between calls.
 */
#include "thamwick3/prosody/f0_features.h"

#include <algorithm>

#include "global/syc/sycmsg.h"
#include "thamwick3/prosody/f0_tree.h"

namespace {

constexpr const char* F0_SOURCE = "thamwick3/prosody/f0";
constexpr double PAUSE_MS = 50.0;

// Codes of the accent types 0 to 6 (three values) and of the boundary
// types (six values; row 0 a syllable without boundary, row 7 a lengthened
// one without boundary).
constexpr int ACCENT_CODES[7][3] = {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, 0, 1}};
constexpr int BOUNDARY_CODES[8][6] = {{1, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 1, 0},
                                      {0, 0, 0, 1, 0, 1}, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 0, 0},
                                      {0, 0, 0, 1, 1, 0}, {0, 1, 0, 0, 0, 0}};
constexpr int LENGTHENED_ROW = 7;

bool valid_type(int type) { return type >= 1 && type <= 6; }

// Type 0 means the search found no boundary, so the group stays 0 without a report; type 3 sets
// values[2].
void one_hot_bound(SycProcess* engine, const char* which, int type, int* values) {
  std::fill(values, values + 6, 0);
  if (type == 0) return;
  if (!valid_type(type)) {
    SycMsg(engine, SYC_LVL_TRACE, "%s (%d): %s significant bound (value, %d) INCORRECTLY identified!\n", F0_SOURCE,
           __LINE__, which, type);
    return;
  }
  values[type - 1] = 1;
}

// A null syllable, one beyond either end of the array, is coded like an unmarked one: 0 0 1, then
// 1 0 0 0 0 0. An accent outside 0 to 6 counts as 0.
void fill_slot(const F0SyllableMarks* syllable, int* values) {
  const int accent = syllable != nullptr && syllable->accent >= 0 && syllable->accent <= 6 ? syllable->accent : 0;
  std::copy(ACCENT_CODES[accent], ACCENT_CODES[accent] + 3, values);
  int row = 0;
  if (syllable != nullptr && valid_type(syllable->boundary)) {
    row = syllable->boundary;
  } else if (syllable != nullptr && syllable->lengthened) {
    row = LENGTHENED_ROW;
  }
  std::copy(BOUNDARY_CODES[row], BOUNDARY_CODES[row] + 6, values + F0_SLOT_BOUNDARY);
}

}  // namespace

void f0_features(SycProcess* engine, const F0SyllableMarks* syllables, int count, int index, int* features) {
  std::fill(features, features + F0_FEATURE_COUNT, 0);
  if (syllables == nullptr || index < 0 || index >= count) return;
  features[F0_PAUSE_FOLLOWS] = index == count - 1 || syllables[index + 1].pause_before > PAUSE_MS ? 1 : 0;
  int previous = 0;
  // Both searches begin at the syllable itself, so its own boundary is the previous and the next
  // one at once.
  for (int i = index; i >= 0 && previous == 0; --i) previous = syllables[i].boundary;
  one_hot_bound(engine, "Previous", previous, features + F0_PREVIOUS_BOUND);
  int next = 0;
  for (int i = index; i < count && next == 0; ++i) next = syllables[i].boundary;
  one_hot_bound(engine, "Next", next, features + F0_NEXT_BOUND);
  // Offset 0 fills features 40 to 48; offset 6 ends at 102, the last one.
  for (int offset = F0_SLOT_FIRST; offset < F0_SLOT_FIRST + F0_SLOT_COUNT; ++offset) {
    const int at = index + offset;
    fill_slot(at >= 0 && at < count ? &syllables[at] : nullptr, features + f0_slot_feature(offset, 0));
  }
}

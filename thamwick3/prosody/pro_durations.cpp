/*
 * Gives each phone linked to a syllable a duration in milliseconds, worked out from the make-up of
 * the whole syllable. For each syllable the phones are gathered first, because the lookup names
 * and the weights depend on onset and coda counts known only after all of them are seen. Each
 * phone is then looked up in the statistics tree by kind, label, index and finality, and the mean
 * found is shifted by weighted strength and lengthening, bounded and stored in the phone's cell.
 */
#include "thamwick3/prosody/pro_durations.h"

#include <charconv>
#include <vector>

#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_labels.h"
#include "thamwick3/prosody/pro_model.h"
#include "thamwick3/prosody/pro_phone_walk.h"
#include "thamwick3/prosody/pro_streams.h"

namespace {

constexpr double FAILED_LOOKUP_MS = 100.0;
constexpr double SHORTEST_MS = 30.0;
constexpr int POSITION_FINAL = 0;
constexpr int POSITION_NON_FINAL = 1;
constexpr const char* POSITION_NAMES[PRO_POSITIONS] = {"final", "non-final"};

bool opens_long(const char* label) {
  switch (phone_class(mrpa_phone_index(nullptr, label))) {
    case PRO_CLASS_NASAL:
    case PRO_CLASS_GLIDE:
    case PRO_CLASS_LIQUID:
      return true;
    default:
      return label_is(label, {"dh", "v", "zh"});
  }
}

// A phone of the syllable and its "position", read once.
struct SyllablePhone {
  node* phone;
  int position;
};

// Counts a position other than 1 or 2 as coda, the same split that phone_location and the lookup
// names make.
SyllableShape shape_of(const std::vector<SyllablePhone>& phones) {
  SyllableShape shape;
  for (const SyllablePhone& p : phones) {
    if (p.position == 1) {
      ++shape.onsets;
    } else if (p.position == 2) {
      shape.nucleus = true;
    } else {
      // Tested before the count goes up, so the first coda phone alone decides whether the coda is
      // long.
      if (shape.codas == 0) shape.long_coda = opens_long(phone_label(p.phone));
      ++shape.codas;
    }
  }
  return shape;
}

// Writes "n" (when of is negative) or "n/of" into out, NUL-terminated: the
// index name a phone has in the statistics tree. Two ints always fit.
void index_name(char (&out)[32], int n, int of) {
  // One byte is held back so that the closing NUL always has room.
  char* end = out + sizeof out - 1;
  char* at = std::to_chars(out, end, n).ptr;
  if (of >= 0 && at < end) {
    *at++ = '/';
    at = std::to_chars(at, end, of).ptr;
  }
  *at = '\0';
}

// d kept within the model's spread: far below the mean it becomes two
// deviations below it (never under 30 ms), far above two deviations above.
double bounded(double d, double mean, double deviation) {
  // With mean 80 and deviation 10 the lower limit is 55: 54 becomes 60, while 56 stays. With mean
  // 50 and deviation 15, 10 is under 12.5 and becomes 20, which the floor then raises to 30.
  if (d < mean - 2.5 * deviation) {
    d = mean - 2 * deviation;
    if (d < SHORTEST_MS) d = SHORTEST_MS;
  } else if (d < SHORTEST_MS) {
    d = SHORTEST_MS;
  } else if (d > mean + 2.5 * deviation) {
    d = mean + 2 * deviation;
  }
  return d;
}

}  // namespace

int phone_location(const SyllableShape& shape, int position) {
  const bool onset = shape.onsets > 0;
  const bool coda = shape.codas > 0;
  if (position == 1) {
    if (!coda) return PRO_LOC_ONSET_OPEN;
    return shape.long_coda ? PRO_LOC_ONSET_LONG : PRO_LOC_ONSET_SHORT;
  }
  if (position == 2) {
    if (!coda) return onset ? PRO_LOC_NUCLEUS_ONSET : PRO_LOC_NUCLEUS;
    if (onset) return shape.long_coda ? PRO_LOC_NUCLEUS_LONG_ONSET : PRO_LOC_NUCLEUS_SHORT_ONSET;
    return shape.long_coda ? PRO_LOC_NUCLEUS_LONG : PRO_LOC_NUCLEUS_SHORT;
  }
  if (onset) return shape.long_coda ? PRO_LOC_CODA_LONG_ONSET : PRO_LOC_CODA_SHORT_ONSET;
  return shape.long_coda ? PRO_LOC_CODA_LONG : PRO_LOC_CODA_SHORT;
}

void assign_durations(SycProcess* engine, stream* syllables, stream* phonemes, const SycStadView& view,
                      const DurationModel* model) {
  if (syllables == nullptr || phonemes == nullptr) return;
  std::vector<SyllablePhone> phones;  // of the syllable, kept across syllables
  for (node* syllable : pro_children(syllables->root)) {
    cell* c = pro_cell(syllable);
    const double strength = cell_fget(pro_key::strength, c);
    // A lengthen entry makes the syllable final even when its value is 0; the value itself only
    // scales the shift below.
    const bool final = cell_get_value_type(pro_key::lengthen, c) != 0;
    const int position = final ? POSITION_FINAL : POSITION_NON_FINAL;
    const double lengthening = final ? cell_fget(pro_key::lengthen, c) : 0.0;
    phones.clear();
    pro_visit_links(syllable, phonemes, [&](node* p) { phones.push_back({p, phone_position(p)}); });
    const SyllableShape shape = shape_of(phones);
    int rank = 0;
    for (const auto [p, place] : phones) {
      ++rank;
      const char* kind = "coda";
      char index[32];
      if (place == 2) {
        kind = shape.codas == 0 ? "open" : shape.long_coda ? "long" : "short";
        // A nucleus is indexed by the number of codas after it, so an open syllable gives "0".
        index_name(index, shape.codas, -1);
      } else if (place == 1) {
        kind = "onset";
        index_name(index, rank, shape.onsets);
      } else {
        // Rank runs over the whole syllable, so onsets and nucleus are taken off, which relies on
        // the phones being linked in spoken order. With two onsets, a nucleus and two codas, rank
        // 4 gives "1/2".
        index_name(index, rank - shape.onsets - (shape.nucleus ? 1 : 0), shape.codas);
      }
      const char* label = phone_label(p);
      const char* names[] = {kind, label != nullptr ? label : "", index, POSITION_NAMES[position]};
      double mean = 0;
      double deviation = 0;
      // Stays as it is, unbounded, when there is no model or the lookup returns 0.
      double d = FAILED_LOOKUP_MS;
      if (model != nullptr && stats_lookup(engine, view, *model, names, 4, &mean, &deviation) != 0) {
        const int location = phone_location(shape, place);
        // Both shifts are in units of the deviation, so a phone whose length varies little in the
        // model moves little.
        d = mean + weight(view, *model, position, location, 0) * strength * deviation +
            weight(view, *model, position, location, 1) * lengthening * deviation;
        d = bounded(d, mean, deviation);
      }
      cell_fset(pro_key::duration, d, pro_cell(p));
    }
  }
}

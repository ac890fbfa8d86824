#include "thamwick3/prosody/pro_f0.h"

#include <unordered_map>

#include "thamwick3/prosody/f0_tree.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_labels.h"
#include "thamwick3/prosody/pro_phone_walk.h"
#include "thamwick3/prosody/pro_streams.h"

namespace {

constexpr double FLAT_F0 = 100.0;
constexpr int LAST_BOUNDARY = 3;  // "H-L%" when the utterance's last syllable has none

const char* const CHANGE_F0_KEYS[F0_MAX_CHANGES] = {pro_key::f1, pro_key::f2, pro_key::f3};
const char* const CHANGE_PLACE_KEYS[F0_MAX_CHANGES] = {pro_key::pdur1, pro_key::pdur2, pro_key::pdur3};

struct PhoneTime {
  double start;
  double duration;
};

// Start and duration of every phoneme, counted over the children of the
// "phonemes" root in order (pauses included).
std::unordered_map<const node*, PhoneTime> phone_times(stream* phonemes, std::vector<node*>* order) {
  std::unordered_map<const node*, PhoneTime> times;
  double clock = 0;
  *order = pro_children(phonemes->root);
  times.reserve(order->size());
  for (node* p : *order) {
    const double duration = cell_fget(pro_key::duration, pro_cell(p));
    times[p] = {clock, duration};
    clock += duration;
  }
  return times;
}

bool is_voiced(node* phoneme) {
  const char* label = phone_label(phoneme);
  return label != nullptr && phone_voiced(mrpa_phone_index(nullptr, label)) != 0;
}

// The pause before each syllable: the phonemes in no syllable since the
// syllable before.
std::unordered_map<const node*, double> pauses_before(stream* syllables, const std::vector<node*>& order,
                                                      const std::unordered_map<const node*, PhoneTime>& times) {
  std::unordered_map<const node*, double> pauses;
  double pause = 0;
  const node* current = nullptr;
  for (node* p : order) {
    node* syllable = pro_link_to(p, syllables);
    if (syllable == nullptr) {
      pause += times.at(p).duration;
    } else if (syllable != current) {
      pauses[syllable] = pause;
      pause = 0;
      current = syllable;
    }
  }
  return pauses;
}

std::vector<SyllableTiming> timings(stream* syllables, stream* phonemes, const std::vector<node*>& order,
                                    const std::unordered_map<const node*, PhoneTime>& times) {
  const std::unordered_map<const node*, double> pauses = pauses_before(syllables, order, times);
  std::vector<SyllableTiming> records;
  for (node* syllable : pro_children(syllables->root)) {
    SyllableTiming r{};
    bool voiced = false;
    bool first = true;
    bool nucleus = false;
    for (node* p : pro_links(syllable, phonemes)) {
      const auto at = times.find(p);
      if (at == times.end()) continue;
      const double start = at->second.start;
      const double end = start + at->second.duration;
      if (first) r.times.start = start;
      first = false;
      r.times.end = end;
      if (phone_position(p) == 2) {
        if (!nucleus) r.times.nucleus_start = start;
        r.times.nucleus_end = end;
        nucleus = true;
      }
      if (is_voiced(p)) {
        voiced = true;
        r.voiced_end = end;
      }
    }
    if (!voiced) continue;
    cell* c = pro_cell(syllable);
    const auto pause = pauses.find(syllable);
    r.marks.pause_before = pause != pauses.end() ? pause->second : 0;
    const bool sounding_nucleus = nucleus && r.times.nucleus_end > r.times.nucleus_start && r.times.nucleus_start > 0;
    r.marks.accent = sounding_nucleus ? cell_iget(pro_key::accent, c) : 0;
    r.marks.boundary = cell_iget(pro_key::boundary, c);
    r.marks.lengthened = cell_get_value_type(pro_key::lengthen, c) != 0;
    records.push_back(r);
  }
  if (!records.empty() && records.back().marks.boundary == 0) records.back().marks.boundary = LAST_BOUNDARY;
  return records;
}

void write_pitch(node* phoneme, const F0PhonemePitch& pitch) {
  cell* c = pro_cell(phoneme);
  cell_fset(pro_key::f0, pitch.f0, c);
  for (int k = 0; k < pitch.changes; ++k) {
    cell_fset(CHANGE_F0_KEYS[k], pitch.value[k], c);
    cell_fset(CHANGE_PLACE_KEYS[k], pitch.place[k], c);
  }
}

}  // namespace

std::vector<SyllableTiming> syllable_timings(stream* syllables, stream* phonemes) {
  if (syllables == nullptr || phonemes == nullptr) return {};
  std::vector<node*> order;
  const auto times = phone_times(phonemes, &order);
  return timings(syllables, phonemes, order, times);
}

void assign_f0(SycProcess* engine, stream* syllables, stream* phonemes, int male) {
  if (syllables == nullptr || phonemes == nullptr) return;
  std::vector<node*> order;
  const auto times = phone_times(phonemes, &order);
  const std::vector<SyllableTiming> records = timings(syllables, phonemes, order, times);
  if (records.empty()) {
    for (node* p : order) cell_fset(pro_key::f0, FLAT_F0, pro_cell(p));
    return;
  }
  std::vector<F0SyllableMarks> marks;
  marks.reserve(records.size());
  for (const SyllableTiming& r : records) marks.push_back(r.marks);
  std::vector<F0Target> targets;
  targets.reserve(records.size() * 4);
  const int count = static_cast<int>(records.size());
  for (int i = 0; i < count; ++i) {
    int features[F0_FEATURE_COUNT];
    int q[F0_TARGET_COUNT];
    f0_features(engine, marks.data(), count, i, features);
    f0_tree_eval(features, q);
    for (int& hz : q) hz = f0_for_voice(hz, male != 0);
    f0_add_syllable_targets(engine, records[i].times, q, &targets);
  }
  size_t next = 0;
  for (node* p : order) {
    const PhoneTime& t = times.at(p);
    write_pitch(p, f0_read_phoneme(engine, targets, &next, t.start, t.duration));
  }
}

#include "thamwick3/prosody/pro_f0.h"

#include <cstdint>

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

// A map from nodes to values for one pass over an utterance: open
// addressing over a table sized once, so that filling it allocates twice
// whatever the number of nodes. A node set again keeps its last value.
template <typename T>
class NodeMap {
 public:
  explicit NodeMap(size_t count) {
    while (m_bits < 62 && (size_t{1} << m_bits) < 2 * count) ++m_bits;
    m_keys.assign(size_t{1} << m_bits, nullptr);
    m_values.resize(m_keys.size());
  }

  void set(const node* key, const T& value) {
    const size_t at = slot(key);
    m_keys[at] = key;
    m_values[at] = value;
  }
  // The value of key, null when it has none.
  const T* find(const node* key) const {
    const size_t at = slot(key);
    return m_keys[at] == key ? &m_values[at] : nullptr;
  }

 private:
  // The slot holding key, else the empty slot where it would go.
  size_t slot(const node* key) const {
    const size_t mask = m_keys.size() - 1;
    size_t at = static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15u) >> (64 - m_bits)) & mask;
    while (m_keys[at] != nullptr && m_keys[at] != key) at = (at + 1) & mask;
    return at;
  }

  unsigned m_bits = 4;
  std::vector<const node*> m_keys;
  std::vector<T> m_values;
};

// Start and duration of every phoneme, counted over the children of the
// "phonemes" root in order (pauses included).
class PhoneTimes {
 public:
  explicit PhoneTimes(stream* phonemes) : m_order(pro_children(phonemes->root)), m_times(m_order.size()) {
    double clock = 0;
    for (node* p : m_order) {
      const double duration = cell_fget(pro_key::duration, pro_cell(p));
      m_times.set(p, {clock, duration});
      clock += duration;
    }
  }

  const std::vector<node*>& order() const { return m_order; }
  // The time of phoneme p, null when p is no child of the root.
  const PhoneTime* find(const node* p) const { return m_times.find(p); }

 private:
  std::vector<node*> m_order;
  NodeMap<PhoneTime> m_times;
};

bool is_voiced(node* phoneme) {
  const char* label = phone_label(phoneme);
  return label != nullptr && phone_voiced(mrpa_phone_index(nullptr, label)) != 0;
}

// The pause before each syllable: the phonemes in no syllable since the
// syllable before.
NodeMap<double> pauses_before(stream* syllables, const PhoneTimes& times) {
  const std::vector<node*>& order = times.order();
  NodeMap<double> pauses(order.size());
  double pause = 0;
  const node* current = nullptr;
  for (node* p : order) {
    node* syllable = pro_link_to(p, syllables);
    if (syllable == nullptr) {
      pause += times.find(p)->duration;
    } else if (syllable != current) {
      pauses.set(syllable, pause);
      pause = 0;
      current = syllable;
    }
  }
  return pauses;
}

std::vector<SyllableTiming> timings(stream* syllables, stream* phonemes, const PhoneTimes& times) {
  const NodeMap<double> pauses = pauses_before(syllables, times);
  std::vector<SyllableTiming> records;
  for (const xlink* l = syllables->root->links->next; l != syllables->root->links; l = l->next) {
    node* syllable = l->target;
    if (!node_is_child(syllables->root, syllable)) continue;
    SyllableTiming r{};
    bool voiced = false;
    bool first = true;
    bool nucleus = false;
    pro_visit_links(syllable, phonemes, [&](node* p) {
      const PhoneTime* at = times.find(p);
      if (at == nullptr) return;
      const double start = at->start;
      const double end = start + at->duration;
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
    });
    if (!voiced) continue;
    cell* c = pro_cell(syllable);
    const double* pause = pauses.find(syllable);
    r.marks.pause_before = pause != nullptr ? *pause : 0;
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
  return timings(syllables, phonemes, PhoneTimes(phonemes));
}

void assign_f0(SycProcess* engine, stream* syllables, stream* phonemes, int male) {
  if (syllables == nullptr || phonemes == nullptr) return;
  const PhoneTimes times(phonemes);
  const std::vector<node*>& order = times.order();
  const std::vector<SyllableTiming> records = timings(syllables, phonemes, times);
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
    const PhoneTime& t = *times.find(p);
    write_pitch(p, f0_read_phoneme(engine, targets, &next, t.start, t.duration));
  }
}

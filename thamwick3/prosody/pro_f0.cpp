#include "thamwick3/prosody/pro_f0.h"

#include <algorithm>
#include <utility>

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
// "phonemes" root in order (pauses included), and found by node through an
// index sorted by address.
class PhoneTimes {
 public:
  explicit PhoneTimes(stream* phonemes) : m_order(pro_children(phonemes->root)) {
    double clock = 0;
    m_times.reserve(m_order.size());
    m_index.reserve(m_order.size());
    for (node* p : m_order) {
      const double duration = cell_fget(pro_key::duration, pro_cell(p));
      m_index.push_back({p, m_times.size()});
      m_times.push_back({clock, duration});
      clock += duration;
    }
    std::sort(m_index.begin(), m_index.end());
    // A node met twice in the order keeps the time of its last place.
    for (size_t i = m_index.size(); i > 1; --i) {
      if (m_index[i - 2].first == m_index[i - 1].first) m_times[m_index[i - 2].second] = m_times[m_index[i - 1].second];
    }
  }

  const std::vector<node*>& order() const { return m_order; }
  // The time of the phoneme at rank i of the order.
  const PhoneTime& at(size_t i) const { return m_times[i]; }
  // The time of phoneme p, null when p is no child of the root.
  const PhoneTime* find(const node* p) const {
    const auto at = std::lower_bound(m_index.begin(), m_index.end(), std::pair<const node*, size_t>{p, 0});
    return at != m_index.end() && at->first == p ? &m_times[at->second] : nullptr;
  }

 private:
  std::vector<node*> m_order;
  std::vector<PhoneTime> m_times;                       // by rank of the order
  std::vector<std::pair<const node*, size_t>> m_index;  // node and its rank, by node
};

bool is_voiced(node* phoneme) {
  const char* label = phone_label(phoneme);
  return label != nullptr && phone_voiced(mrpa_phone_index(nullptr, label)) != 0;
}

// The pause before each syllable: the phonemes in no syllable since the
// syllable before. Sorted by syllable; where a syllable comes back after
// another, its last pause counts.
class PausesBefore {
 public:
  PausesBefore(stream* syllables, const PhoneTimes& times) {
    double pause = 0;
    const node* current = nullptr;
    const std::vector<node*>& order = times.order();
    for (size_t i = 0; i < order.size(); ++i) {
      node* syllable = pro_link_to(order[i], syllables);
      if (syllable == nullptr) {
        pause += times.at(i).duration;
      } else if (syllable != current) {
        m_pauses.push_back({syllable, pause});
        pause = 0;
        current = syllable;
      }
    }
    std::stable_sort(m_pauses.begin(), m_pauses.end(), [](const Pause& a, const Pause& b) { return a.first < b.first; });
  }

  // The pause before syllable, 0 when none was counted.
  double of(const node* syllable) const {
    const auto after = std::upper_bound(m_pauses.begin(), m_pauses.end(), syllable,
                                        [](const node* key, const Pause& p) { return key < p.first; });
    return after != m_pauses.begin() && (after - 1)->first == syllable ? (after - 1)->second : 0;
  }

 private:
  using Pause = std::pair<const node*, double>;
  std::vector<Pause> m_pauses;
};

std::vector<SyllableTiming> timings(stream* syllables, stream* phonemes, const PhoneTimes& times) {
  const PausesBefore pauses(syllables, times);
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
    r.marks.pause_before = pauses.of(syllable);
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
  for (size_t i = 0; i < order.size(); ++i) {
    const PhoneTime& t = times.at(i);
    write_pitch(order[i], f0_read_phoneme(engine, targets, &next, t.start, t.duration));
  }
}

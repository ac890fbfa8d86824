/*
 * Turns the timed phones and the syllable marks into a pitch for each phone. PitchStage first lays
 * the phones on a time line by summing their durations, which must therefore be set beforehand,
 * then builds a timing record for each syllable with a voiced phone. The records' marks go through
 * the feature and tree functions to give pitch targets, and each phone's pitch is read off the
 * collected targets. The results stay in the stage until write_cells puts them in the phone cells,
 * so run has to come first.
 */
#include "thamwick3/prosody/pro_f0.h"

#include "global/lib_ucs/yyy_cell/hlp_cell.h"
#include "thamwick3/prosody/f0_tree.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_labels.h"
#include "thamwick3/prosody/pro_streams.h"

namespace {

constexpr double FLAT_F0 = 100.0;
constexpr int LAST_BOUNDARY = 3;  // "H-L%" when the utterance's last syllable has none

const char* const CHANGE_F0_KEYS[F0_MAX_CHANGES] = {pro_key::f1, pro_key::f2, pro_key::f3};
const char* const CHANGE_PLACE_KEYS[F0_MAX_CHANGES] = {pro_key::pdur1, pro_key::pdur2, pro_key::pdur3};

// A phone without a label counts as unvoiced.
bool is_voiced(const char* label) { return label != nullptr && phone_voiced(mrpa_phone_index(nullptr, label)) != 0; }

// What the stage reads of a phoneme: its "duration", "position" and
// "label", taken in one walk over the cell's entries. A key stored with
// another type than expected is read by its cell function instead.
struct PhoneEntries {
  double duration = 0;
  int position = 0;
  const char* label = nullptr;
};

PhoneEntries read_phone(cell* c) {
  PhoneEntries r;
  bool duration = false;
  bool position = false;
  bool label = false;
  hlp_for_each_entry(c, [&](const entry& e) {
    if (e.key == pro_key::duration && e.type == ENTRY_DOUBLE) {
      r.duration = e.value.f;
      duration = true;
    } else if (e.key == pro_key::position && e.type == ENTRY_INT) {
      r.position = e.value.i;
      position = true;
    } else if (e.key == pro_key::label && hlp_entry_string(e) != nullptr) {
      r.label = e.value.s;
      label = true;
    }
  });
  // Also reached when the entry is absent, in which case the cell function's own default is used.
  if (!duration) r.duration = cell_fget(pro_key::duration, c);
  if (!position) r.position = cell_iget(pro_key::position, c);
  if (!label) r.label = cell_pget(pro_key::label, c);
  return r;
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

// Fills m_order with the root's children and gives each its start time: durations of 80 and 100
// put the first three phones at 0, 80 and 180. The later steps walk m_order, so this must run
// before them.
void PitchStage::time_phones(stream* phonemes) {
  node* root = phonemes->root;
  m_order.clear();
  for (const xlink* l = root->links->next; l != root->links; l = l->next) {
    if (node_is_child(root, l->target)) m_order.push_back(l->target);
  }
  m_times.reset(m_order.size());
  double clock = 0;
  for (node* p : m_order) {
    const PhoneEntries e = read_phone(pro_cell(p));
    m_times.set(p, {clock, e.duration, e.position, e.label});
    clock += e.duration;
  }
}

// The pause before each syllable: the phonemes in no syllable since the
// syllable before.
void PitchStage::count_pauses(stream* syllables) {
  m_pauses.reset(m_order.size());
  double pause = 0;
  const node* current = nullptr;
  for (node* p : m_order) {
    node* syllable = pro_link_to(p, syllables);
    if (syllable == nullptr) {
      pause += m_times.find(p)->duration;
    } else if (syllable != current) {
      // Stored at the first phone of a new syllable, then cleared so that the next syllable counts
      // only its own pause. Silence after the last syllable is stored nowhere.
      m_pauses.set(syllable, pause);
      pause = 0;
      current = syllable;
    }
  }
}

void PitchStage::read_syllables(stream* syllables, stream* phonemes) {
  count_pauses(syllables);
  m_records.clear();
  for (const xlink* l = syllables->root->links->next; l != syllables->root->links; l = l->next) {
    node* syllable = l->target;
    if (!node_is_child(syllables->root, syllable)) continue;
    SyllableTiming r{};
    bool voiced = false;
    bool first = true;
    bool nucleus = false;
    pro_visit_links(syllable, phonemes, [&](node* p) {
      const PhoneTime* at = m_times.find(p);
      if (at == nullptr) return;
      const double start = at->start;
      const double end = start + at->duration;
      if (first) r.times.start = start;
      first = false;
      r.times.end = end;
      if (at->position == 2) {
        // With several phones at position 2 the nucleus runs from the start of the first to the
        // end of the last.
        if (!nucleus) r.times.nucleus_start = start;
        r.times.nucleus_end = end;
        nucleus = true;
      }
      if (is_voiced(at->label)) {
        voiced = true;
        r.voiced_end = end;
      }
    });
    // A syllable with no voiced phone gets no record, so the features and targets are worked out
    // as if it were not in the sequence. A pause counted before it is not passed on to the next
    // one.
    if (!voiced) continue;
    cell* c = pro_cell(syllable);
    const double* pause = m_pauses.find(syllable);
    r.marks.pause_before = pause != nullptr ? *pause : 0;
    // Without a nucleus that has some length and starts after time 0, the accent is taken as 0
    // whatever the cell holds.
    const bool sounding_nucleus = nucleus && r.times.nucleus_end > r.times.nucleus_start && r.times.nucleus_start > 0;
    r.marks.accent = sounding_nucleus ? cell_iget(pro_key::accent, c) : 0;
    r.marks.boundary = cell_iget(pro_key::boundary, c);
    r.marks.lengthened = cell_get_value_type(pro_key::lengthen, c) != 0;
    m_records.push_back(r);
  }
  // The last record belongs to the last voiced syllable, which need not be the last one in the
  // stream.
  if (!m_records.empty() && m_records.back().marks.boundary == 0) m_records.back().marks.boundary = LAST_BOUNDARY;
}

// The reference is to the stage's own m_records, which the next call to timings or run overwrites.
const std::vector<SyllableTiming>& PitchStage::timings(stream* syllables, stream* phonemes) {
  m_records.clear();
  if (syllables == nullptr || phonemes == nullptr) return m_records;
  time_phones(phonemes);
  read_syllables(syllables, phonemes);
  return m_records;
}

void PitchStage::run(SycProcess* engine, stream* syllables, stream* phonemes, int male) {
  // Emptied before the null check, so that write_cells after a run without streams writes nothing.
  m_order.clear();
  m_pitch.reset(0);
  if (syllables == nullptr || phonemes == nullptr) return;
  time_phones(phonemes);
  read_syllables(syllables, phonemes);
  m_pitch.reset(m_order.size());
  // With no voiced syllable there are no targets to read, so the phones all get the same flat
  // pitch.
  if (m_records.empty()) {
    F0PhonemePitch flat{};
    flat.f0 = FLAT_F0;
    for (node* p : m_order) m_pitch.set(p, flat);
    return;
  }
  m_marks.clear();
  // f0_features takes the marks of all the syllables as one array along with the index of the
  // current one, so they are copied out before the loop starts.
  for (const SyllableTiming& r : m_records) m_marks.push_back(r.marks);
  m_targets.clear();
  const int count = static_cast<int>(m_records.size());
  for (int i = 0; i < count; ++i) {
    int features[F0_FEATURE_COUNT];
    int q[F0_TARGET_COUNT];
    f0_features(engine, m_marks.data(), count, i, features);
    f0_tree_eval(features, q);
    // The tree's values are converted for the voice before they become targets, so m_targets
    // already holds the speaker's range.
    for (int& hz : q) hz = f0_for_voice(hz, male != 0);
    f0_add_syllable_targets(engine, m_records[i].times, q, &m_targets);
  }
  // Kept across the calls, which go through the phones in time order, so the position reached in
  // the targets carries over from one phone to the next.
  size_t next = 0;
  for (node* p : m_order) {
    const PhoneTime& t = *m_times.find(p);
    m_pitch.set(p, f0_read_phoneme(engine, m_targets, &next, t.start, t.duration));
  }
}

void PitchStage::write_cells() const {
  for (node* p : m_order) {
    if (const F0PhonemePitch* pitch = m_pitch.find(p)) write_pitch(p, *pitch);
  }
}

// Returns a copy, since the records end with the local stage.
std::vector<SyllableTiming> syllable_timings(stream* syllables, stream* phonemes) {
  PitchStage stage;
  return stage.timings(syllables, phonemes);
}

void assign_f0(SycProcess* engine, stream* syllables, stream* phonemes, int male) {
  PitchStage stage;
  stage.run(engine, syllables, phonemes, male);
  stage.write_cells();
}

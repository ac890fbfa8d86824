#include "thamwick3/prosody/pro_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/byteio.h"
#include "global/lib_ucs/yyy_cell/hlp_cell.h"
#include "global/libtarch/xlink.h"
#include "global/syc/sykimpl.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_labels.h"
#include "thamwick3/prosody/pro_module.h"
#include "thamwick3/prosody/pro_streams.h"

namespace {

constexpr const char* kSource = "thamwick3/prosody/put_strm";
constexpr double kPauseEdgeMs = 20;
constexpr int kShortestSilence = 10;
constexpr double kLongPause = 255;

constexpr const char* kPlaceKeys[F0_MAX_CHANGES] = {pro_key::pdur1, pro_key::pdur2, pro_key::pdur3};
constexpr const char* kValueKeys[F0_MAX_CHANGES] = {pro_key::f1, pro_key::f2, pro_key::f3};

// A number of an entry, stored as a real or an integer (0 otherwise).
double number(const entry& e) {
  switch (e.type) {
    case ENTRY_DOUBLE: return e.value.f;
    case ENTRY_INT: return e.value.i;
    default: return 0;
  }
}

// What the output reads of a phoneme's cell. The cell is read in one walk
// over its entries: a phoneme carries a dozen keys and the output wants
// most of them.
struct PhonemeValues {
  const char* label = nullptr;
  const char* phoneme = nullptr;  // the label before the dialect mapping
  double duration = 0;
  double f0 = 0;
  // The change points: each place and value, and whether the cell has it.
  bool has_place[F0_MAX_CHANGES]{};
  bool has_value[F0_MAX_CHANGES]{};
  double place[F0_MAX_CHANGES]{};
  double value[F0_MAX_CHANGES]{};
};

PhonemeValues read_phoneme(cell* c) {
  PhonemeValues v;
  hlp_for_each_entry(c, [&v](const entry& e) {
    if (e.key == pro_key::label) {
      v.label = hlp_entry_string(e);
    } else if (e.key == pro_key::phoneme) {
      v.phoneme = hlp_entry_string(e);
    } else if (e.key == pro_key::duration) {
      v.duration = number(e);
    } else if (e.key == pro_key::f0) {
      v.f0 = number(e);
    } else {
      for (int k = 0; k < F0_MAX_CHANGES; ++k) {
        if (e.key == kPlaceKeys[k]) {
          v.has_place[k] = true;
          v.place[k] = number(e);
        } else if (e.key == kValueKeys[k]) {
          v.has_value[k] = true;
          v.value[k] = number(e);
        }
      }
    }
  });
  return v;
}

// The pitch the pitch stage kept for the phoneme in place of its cell's.
void take_pitch(const F0PhonemePitch& pitch, PhonemeValues* v) {
  v->f0 = pitch.f0;
  for (int k = 0; k < F0_MAX_CHANGES; ++k) {
    const bool has = k < pitch.changes;
    v->has_place[k] = v->has_value[k] = has;
    v->place[k] = has ? pitch.place[k] : 0;
    v->value[k] = has ? pitch.value[k] : 0;
  }
}

struct Segment {
  double ms;
  double change;  // Hz
};

// The segments of one phoneme, at most PHO_MAX_SEGMENT.
class Segments {
 public:
  Segments(SycProcess* engine, bool pause) : m_engine(engine), m_pause(pause) {}

  int size() const { return m_count; }
  bool full() const { return m_count == PHO_MAX_SEGMENT; }
  const Segment* data() const { return m_s; }

  void lengthen_last(double ms) { m_s[m_count - 1].ms += ms; }

  // An interval of ms with an F0 change of hz, cut into equal segments no
  // longer than 256 ms (one for a pause).
  void interval(double ms, double hz) {
    int m = m_pause ? 1 : static_cast<int>(std::floor(ms / 256)) + 1;
    if (m_count + m > PHO_MAX_SEGMENT) {
      overflow();
      m = 1;
    }
    const double change = std::trunc(static_cast<double>(std::lround(hz)) / m);
    for (int i = 0; i < m && !full(); ++i) m_s[m_count++] = {ms / m, change};
  }

  void overflow() const {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (line %d): duration overflow - MAX_SEGMENT too low?\n", kSource, __LINE__);
  }

  // All segments summed into one.
  Segment total() const {
    Segment sum{0, 0};
    for (int i = 0; i < m_count; ++i) {
      sum.ms += m_s[i].ms;
      sum.change += m_s[i].change;
    }
    return sum;
  }

 private:
  SycProcess* m_engine;
  bool m_pause;
  Segment m_s[PHO_MAX_SEGMENT];  // the first m_count are set
  int m_count = 0;
};

// The segments of a phoneme of d ms starting at f0 Hz: one interval up to
// each change point and one for the rest.
Segments cut_segments(SycProcess* engine, const PhonemeValues& c, double d, double f0, bool voiced, bool pause) {
  Segments s(engine, pause);
  double covered = 0;
  double end_f0 = f0;     // where the last written segment ends
  double last_read = f0;  // the last change point's value
  for (int k = 0; k < F0_MAX_CHANGES && !s.full(); ++k) {
    if (!c.has_place[k] || !c.has_value[k]) break;
    const double target = c.value[k];
    last_read = target;
    const double span = d * c.place[k] - covered;
    const double change = voiced ? target - end_f0 : 0;
    const double whole = std::trunc(span);
    if (whole <= 0) continue;
    if ((whole <= 8 && std::lround(change) == 0) || span * target < 2000) {  // under two pitch periods
      if (s.size() > 0) {
        s.lengthen_last(span);
        covered += span;
      }
      continue;
    }
    s.interval(span, change);
    covered += span;
    end_f0 = target;
  }
  const double rest = d - covered;
  if (std::trunc(rest) > 0 || s.size() == 0) {
    if (s.full()) {
      s.overflow();
      s.lengthen_last(rest);
    } else {
      s.interval(rest, voiced ? last_read - end_f0 : 0);
    }
  }
  return s;
}

uint8_t duration_byte(double ms) { return ms >= 255 ? 255 : static_cast<uint8_t>(std::max(0.0, std::trunc(ms))); }
uint8_t change_byte(double hz) { return static_cast<uint8_t>(static_cast<int8_t>(std::clamp(hz, -128.0, 127.0))); }

// Writes one SYC_PHO of the given segments; its label is the first two
// characters of label, blank-padded.
void put_pho(SycTask* task, const char* label, int f0, const Segment* segments, int n) {
  uint8_t payload[PHO_HEADER_BYTES + PHO_SEGMENT_BYTES * PHO_MAX_SEGMENT] = {};
  kvx::put_le16(payload, static_cast<uint16_t>(n));
  payload[2] = label[0] != '\0' ? static_cast<uint8_t>(label[0]) : ' ';
  payload[3] = label[0] != '\0' && label[1] != '\0' ? static_cast<uint8_t>(label[1]) : ' ';
  kvx::put_le16(payload + 4, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(f0, -32768, 32767))));
  for (int k = 0; k < n; ++k) {
    uint8_t* at = payload + PHO_HEADER_BYTES + PHO_SEGMENT_BYTES * k;
    at[0] = duration_byte(segments[k].ms);
    at[1] = change_byte(segments[k].change);
  }
  SycItem item = SycItemWithPayload(SYC_PHO, static_cast<int16_t>(PHO_HEADER_BYTES + PHO_SEGMENT_BYTES * n), payload);
  SycPut(task, &item);
}

bool is_pause_label(const char* label) { return std::strcmp(label, "#") == 0 || std::strcmp(label, "^") == 0; }

// Whether another phoneme comes after (or before) n among the phonemes. The
// output walk leaves the root's link cursor on n's link.
bool another_phoneme(const node* root, const node* n, bool after) {
  const xlink* l = root->current_link->target == n ? root->current_link : xlink_find(root, n);
  if (l == nullptr) return false;
  for (l = after ? l->next : l->prev; l != root->links; l = after ? l->next : l->prev) {
    if (node_is_child(root, l->target)) return true;
  }
  return false;
}

// A pause of d ms: pause phonemes of 20 ms around a silence at the edges of
// the utterance and for long pauses, the pause phoneme alone otherwise.
int put_pause(SycTask* task, stream* phonemes, const char* label, const Segments& s) {
  const Segment all = s.total();
  const Segment edge{kPauseEdgeMs, all.change};
  const int d = static_cast<int>(all.ms);
  node* n = phonemes->current;
  if (!another_phoneme(phonemes->root, n, true)) {
    put_pho(task, label, 0, &edge, 1);
    put_silence(task, std::max(kShortestSilence, d - 20));
    return 2;
  }
  if (!another_phoneme(phonemes->root, n, false)) {
    put_silence(task, std::max(kShortestSilence, d - 20));
    put_pho(task, "# ", 0, &edge, 1);
    return 2;
  }
  if (all.ms < kLongPause) {
    put_pho(task, label, 0, &all, 1);
    return 1;
  }
  put_pho(task, label, 0, &edge, 1);
  put_silence(task, std::max(kShortestSilence, d - 40));
  put_pho(task, label, 0, &edge, 1);
  return 3;
}

// The rank (from 1) of target among the nodes of s that n links to (one past
// the last when it is not among them) and their count.
struct LinkRank {
  int rank;
  int count;
};
LinkRank link_rank(const node* n, const stream* s, const node* target) {
  LinkRank r{0, 0};
  pro_visit_links(n, s, [&](const node* t) {
    ++r.count;
    if (r.rank == 0 && t == target) r.rank = r.count;
  });
  if (r.rank == 0) r.rank = r.count + 1;
  return r;
}

// Positions of phonemes read in order: the word part of a syllable's
// position is read once, at the first of its phonemes.
class PositionReader {
 public:
  PositionReader(stream* words, stream* syllables, stream* phonemes)
      : m_words(words), m_syllables(syllables), m_phonemes(phonemes) {}

  SyllablePosition at(node* phone) {
    SyllablePosition p{0, 0, 0, 0};
    node* syllable = pro_link_to(phone, m_syllables);
    if (syllable == nullptr) return p;
    const LinkRank in_syllable = link_rank(syllable, m_phonemes, phone);
    p.phonemes = in_syllable.count;
    p.phoneme = in_syllable.rank;
    if (syllable != m_syllable) {
      m_syllable = syllable;
      node* word = pro_link_to(syllable, m_words);
      m_in_word = word != nullptr ? link_rank(word, m_syllables, syllable) : LinkRank{0, 0};
    }
    p.syllables = m_in_word.count;
    p.syllable = m_in_word.rank;
    return p;
  }

 private:
  stream* m_words;
  stream* m_syllables;
  stream* m_phonemes;
  const node* m_syllable = nullptr;  // the last syllable read, and its rank in its word
  LinkRank m_in_word{0, 0};
};

// Writes the phoneme under the stream's cursor with the values c; the items
// written (0 to 3).
int put_values(SycTask* task, stream* phonemes, int prosody_kind, const PhonemeValues& c) {
  SycProcess* engine = task->engine;
  const char* label = c.label;
  const char* out = prosody_kind == EPRO_MRPA_KIND ? label : phone_output_label(engine, label);
  const double d = c.duration;
  const double f0 = c.f0;
  if (out == nullptr || !(d > 0) || std::lround(f0) < 1) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (line %d): phoneme (MRPA label %s duration %f f0 %f) not well defined\n",
           kSource, __LINE__, label != nullptr ? label : "", d, f0);
    return 0;
  }
  const bool voiced = phone_voiced(mrpa_phone_index(nullptr, c.phoneme != nullptr ? c.phoneme : label)) != 0;
  const bool pause = is_pause_label(out);
  const Segments s = cut_segments(engine, c, d, f0, voiced, pause);
  if (pause) return put_pause(task, phonemes, out, s);
  put_pho(task, out, voiced ? static_cast<int>(std::lround(f0)) : 0, s.data(), s.size());
  return 1;
}

}  // namespace

int put_phoneme(SycTask* task, stream* phonemes, int prosody_kind) {
  return put_values(task, phonemes, prosody_kind, read_phoneme(pro_cell(phonemes->current)));
}

SyllablePosition syllable_position(stream* words, stream* syllables, stream* phonemes) {
  return PositionReader(words, syllables, phonemes).at(phonemes->current);
}

void put_silence(SycTask* task, int ms) {
  SycItem item = SycItemMake(SYC_SIL, ms);
  SycPut(task, &item);
}

void put_syllable_mark(int counter, SycTask* task) {
  SycItem item = SycItemMake(SYC_SGM, static_cast<int32_t>((static_cast<uint32_t>(SYC_SGM_SLB) << 16) |
                                                           (static_cast<uint32_t>(counter) & 0xFFFFu)));
  SycPut(task, &item);
}

void epro_output(SycTask* task, EproContext* context) {
  stream* phonemes = context->phonemes.get();
  node* root = phonemes->root;
  int written = 0;
  bool word_end = false;
  PositionReader positions(context->words.get(), context->syllables.get(), phonemes);
  for (xlink* next = root->current_link->next; next != root->links; next = root->current_link->next) {
    node* target = next->target;
    if (target->owner_stream == context->items.get()) {  // a kept item, written in its place
      context->emit(pro_cell(target));
      node_free(target);
      ++written;
      continue;
    }
    root->current_link = next;
    if (!node_is_child(root, target)) continue;
    phonemes->current = target;
    const SyllablePosition p = positions.at(target);
    if (p.phoneme == 1 && p.syllable > 1 && !word_end) put_syllable_mark(++context->syllableMarks, task);
    PhonemeValues values = read_phoneme(pro_cell(target));
    if (const F0PhonemePitch* pitch = context->pitch.pitch_of(target)) take_pitch(*pitch, &values);
    written += put_values(task, phonemes, context->current.kind, values);
    word_end = p.phoneme > 0 && p.phoneme == p.phonemes && p.syllable == p.syllables;
    if (word_end && written > EPRO_OUTPUT_BUDGET) {
      context->force = 1;
      SykFlushed(task);
      return;
    }
  }
  context->reset();
  SykFlushed(task);
}

// The context pass of the unit search.
//
// Every phoneme takes its syllable, word and group begins from the nearest
// multi-layer records before it and its ends and boundary mark from those
// after it; a record gives at most one of them (the first of the rules
// below that wants it). Walking the whole buffer from every phoneme costs
// the square of a long buffer, so the pass first decodes each record once
// and indexes, for every rule, where the nearest record it could apply to
// lies; each phoneme then jumps from one such record to the next. A record
// no open rule wants would change nothing, so skipping it keeps every
// choice of the walk.
#include <algorithm>

#include "base/byteio.h"
#include "global/lib_ucs/yyy_cell/yyy_ml.h"
#include "tessara/selection/sel_search.h"

namespace {

// The fields of a multi-layer record the pass reads; bytes beyond the
// item's payload read as 0.
struct Layer {
  bool word = false;
  int16_t chunk = 0;
  uint8_t a = 0;
  uint8_t b = 0;
  uint8_t stress = 0;
  uint8_t tag = 0;
  uint8_t text = 0;
};

bool layer_of(const SycItem& item, Layer* out) {
  if (item.kind != SYC_MULTI_LAYER || item.length == 0 || item.value == 0) return false;
  const uint8_t* p = SycItemPayload(item);
  const int size = SycItemSize(item);
  auto byte = [&](int at) -> uint8_t { return at < size ? p[at] : 0; };
  out->word = (size >= 2 ? kvx::load_native<uint16_t>(p) : 0) != 0;
  out->chunk = size >= 10 ? kvx::load_native<int16_t>(p + 8) : 0;
  out->a = byte(10);
  out->b = byte(11);
  out->stress = byte(12);
  out->tag = byte(14);
  out->text = byte(SYC_ML_TEXT_OFFSET);
  return true;
}

// What a record can give a phoneme before it or after it.
enum Rule : uint8_t {
  kSyllableBegin,
  kWordBegin,
  kGroupBegin,
  kSyllableEnd,
  kWordEnd,
  kMarkBegin,   // a silence, punctuation or sentence opens: its text is the mark
  kMarkEnd,     // one closes: the group's boundary takes the mark
  kGroupEndOnly,  // a group end that no closing record hides
  kRules
};

constexpr uint8_t kMarkBegins = ML_A_SIL_BEGIN | ML_A_PUNCT_BEGIN | ML_A_EOS_BEGIN;

bool closes_mark(const Layer& l) { return (l.a & (ML_A_SIL_END | ML_A_PUNCT_END)) || (l.b & ML_B_EOS_END); }

bool wants(const Layer& l, Rule rule) {
  switch (rule) {
    case kSyllableBegin: return l.b & ML_B_SYLL_BEGIN;
    case kWordBegin: return l.word;
    case kGroupBegin: return l.a & ML_A_GROUP_BEGIN;
    case kSyllableEnd: return l.b & ML_B_SYLL_END;
    case kWordEnd: return l.a & ML_A_WORD_END;
    case kMarkBegin: return l.a & kMarkBegins;
    case kMarkEnd: return closes_mark(l);
    case kGroupEndOnly: return (l.a & ML_A_GROUP_END) && !closes_mark(l);
    default: return false;
  }
}

// The buffer decoded once: its records, the phonemes before each entry,
// and for every rule the nearest record before and after each place.
class ContextIndex {
 public:
  explicit ContextIndex(const std::vector<SelEntry>& buffer) : m_size(static_cast<int>(buffer.size())) {
    const size_t n = buffer.size();
    m_layers.resize(n);
    m_isLayer.resize(n);
    m_phonemesBefore.resize(n + 1);
    for (size_t e = 0; e < n; ++e) {
      m_isLayer[e] = layer_of(buffer[e].item, &m_layers[e]);
      m_phonemesBefore[e + 1] = m_phonemesBefore[e] + (buffer[e].item.kind == SYC_PHO ? 1 : 0);
    }
    for (int r = 0; r < kRules; ++r) {
      std::vector<int32_t>& before = m_before[r];
      std::vector<int32_t>& after = m_after[r];
      before.resize(n + 1);
      after.resize(n + 1);
      before[0] = -1;
      for (size_t e = 0; e < n; ++e) before[e + 1] = wants_at(e, static_cast<Rule>(r)) ? static_cast<int32_t>(e) : before[e];
      after[n] = m_size;
      for (size_t e = n; e-- > 0;) after[e] = wants_at(e, static_cast<Rule>(r)) ? static_cast<int32_t>(e) : after[e + 1];
    }
  }

  int size() const { return m_size; }
  const Layer& layer(int e) const { return m_layers[static_cast<size_t>(e)]; }
  int phonemes_before(int e) const { return m_phonemesBefore[static_cast<size_t>(e)]; }
  // The nearest record the rule wants before entry e (-1: none) and at or
  // after it (size(): none).
  int before(Rule rule, int e) const { return m_before[rule][static_cast<size_t>(e)]; }
  int after(Rule rule, int e) const { return m_after[rule][static_cast<size_t>(e)]; }

 private:
  bool wants_at(size_t e, Rule rule) const { return m_isLayer[e] && wants(m_layers[e], rule); }

  int m_size;
  std::vector<Layer> m_layers;
  std::vector<bool> m_isLayer;
  std::vector<int32_t> m_phonemesBefore;
  std::vector<int32_t> m_before[kRules];
  std::vector<int32_t> m_after[kRules];
};

// One record before the phoneme, p its position counted from the phoneme.
void take_before(const Layer& l, int p, SelTarget* t) {
  if (t->syllable_begin == SEL_NONE && (l.b & ML_B_SYLL_BEGIN)) {
    t->syllable_begin = static_cast<uint8_t>(p);
  } else if (t->word_begin == SEL_NONE && l.word) {
    t->word_begin = static_cast<uint8_t>(p);
    t->word_tag = l.tag;
    t->chunk = l.chunk;
  } else if (t->group_begin == -1 && (l.a & ML_A_GROUP_BEGIN)) {
    t->group_begin = p;
  }
}

// One record after the phoneme; mark is the text of the first structure
// that opened since the phoneme.
void take_after(const Layer& l, int p, uint8_t* mark, SelTarget* t) {
  if (t->syllable_end == SEL_NONE && (l.b & ML_B_SYLL_END)) {
    t->syllable_end = static_cast<uint8_t>(p);
    t->stress = l.stress & 3;
  } else if (t->word_end == SEL_NONE && (l.a & ML_A_WORD_END)) {
    t->word_end = static_cast<uint8_t>(p);
  } else if (*mark == SEL_NONE && (l.a & kMarkBegins)) {
    *mark = l.text;
  } else if (t->group_end == -1 && closes_mark(l)) {
    if (t->boundary == SEL_NONE && *mark != SEL_NONE) t->boundary = *mark;
  } else if (t->group_end == -1 && (l.a & ML_A_GROUP_END)) {
    t->group_end = p;
  }
}

// The records before entry e, nearest first; the phoneme is the k-th.
void scan_back(const ContextIndex& index, int e, int k, SelTarget* t) {
  const int shift = k - index.phonemes_before(e);
  for (int at = e;;) {
    int next = -1;
    if (t->syllable_begin == SEL_NONE) next = std::max(next, index.before(kSyllableBegin, at));
    if (t->word_begin == SEL_NONE) next = std::max(next, index.before(kWordBegin, at));
    if (t->group_begin == -1) next = std::max(next, index.before(kGroupBegin, at));
    if (next < 0) return;
    take_before(index.layer(next), shift + index.phonemes_before(next), t);
    at = next;
  }
}

// The records after entry e, nearest first.
void scan_forward(const ContextIndex& index, int e, int k, SelTarget* t) {
  const int shift = k - index.phonemes_before(e + 1);
  uint8_t mark = SEL_NONE;
  for (int at = e + 1;;) {
    int next = index.size();
    if (t->syllable_end == SEL_NONE) next = std::min(next, index.after(kSyllableEnd, at));
    if (t->word_end == SEL_NONE) next = std::min(next, index.after(kWordEnd, at));
    if (mark == SEL_NONE) next = std::min(next, index.after(kMarkBegin, at));
    if (t->group_end == -1) {
      if (mark != SEL_NONE && t->boundary == SEL_NONE) next = std::min(next, index.after(kMarkEnd, at));
      next = std::min(next, index.after(kGroupEndOnly, at));
    }
    if (next >= index.size()) return;
    take_after(index.layer(next), shift + index.phonemes_before(next), &mark, t);
    at = next + 1;
  }
}

}  // namespace

void sel_context_pass(std::vector<SelEntry>& buffer) {
  const ContextIndex index(buffer);
  int k = 0;
  for (int e = 0; e < index.size(); ++e) {
    SelTarget* t = buffer[static_cast<size_t>(e)].target.get();
    if (buffer[static_cast<size_t>(e)].item.kind != SYC_PHO || t == nullptr) continue;
    scan_back(index, e, k, t);
    scan_forward(index, e, k, t);
    if (t->group_end == -1) t->group_end = t->group_begin;
    if (t->word_begin == SEL_NONE) t->word_end = SEL_NONE;
    if (t->word_end == SEL_NONE) t->word_begin = SEL_NONE;
    if (t->syllable_begin == SEL_NONE) t->syllable_end = SEL_NONE;
    if (t->syllable_end == SEL_NONE) t->syllable_begin = SEL_NONE;
    ++k;
  }
}

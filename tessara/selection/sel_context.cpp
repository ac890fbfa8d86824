// The context pass of the unit search.
//
// Every phoneme takes its syllable, word and group begins from the nearest
// multi-layer records before it and its ends and boundary mark from those
// after it; a record gives at most one of them (the first of the rules of
// sel_take_before or sel_take_after that wants it). Walking the whole buffer from every phoneme costs
// the square of a long buffer, so the pass first decodes each record once
// and indexes, for every rule, where the nearest record it could apply to
// lies; each phoneme then jumps from one such record to the next. A record
// no open rule wants would change nothing, so skipping it keeps every
// choice of the walk.
#include <algorithm>

#include "base/byteio.h"
#include "global/lib_ucs/yyy_cell/yyy_ml.h"
#include "tessara/selection/sel_context.h"
#include "tessara/selection/sel_search.h"

namespace {

// What a record can give a phoneme: the begins before it, the ends and
// the boundary mark after it.
enum BeforeRule : uint8_t { kSyllableBegin, kWordBegin, kGroupBegin, kBeforeRules };
enum AfterRule : uint8_t {
  kSyllableEnd,
  kWordEnd,
  kMarkBegin,     // a silence, punctuation or sentence opens: its text is the mark
  kMarkEnd,       // one closes: the group's boundary takes the mark
  kGroupEndOnly,  // a group end that no closing record hides
  kAfterRules
};

constexpr uint8_t kMarkBegins = ML_A_SIL_BEGIN | ML_A_PUNCT_BEGIN | ML_A_EOS_BEGIN;

bool closes_mark(const SelLayer& l) { return (l.a & (ML_A_SIL_END | ML_A_PUNCT_END)) || (l.b & ML_B_EOS_END); }

// The rules a record can serve, one bit each.
uint8_t before_rules(const SelLayer& l) {
  return static_cast<uint8_t>(((l.b & ML_B_SYLL_BEGIN) ? 1 << kSyllableBegin : 0) | (l.word ? 1 << kWordBegin : 0) |
                              ((l.a & ML_A_GROUP_BEGIN) ? 1 << kGroupBegin : 0));
}

uint8_t after_rules(const SelLayer& l) {
  const bool closes = closes_mark(l);
  return static_cast<uint8_t>(((l.b & ML_B_SYLL_END) ? 1 << kSyllableEnd : 0) |
                              ((l.a & ML_A_WORD_END) ? 1 << kWordEnd : 0) | ((l.a & kMarkBegins) ? 1 << kMarkBegin : 0) |
                              (closes ? 1 << kMarkEnd : 0) |
                              ((l.a & ML_A_GROUP_END) && !closes ? 1 << kGroupEndOnly : 0));
}

// The buffer decoded once: each entry's record, the phonemes before it,
// and for every rule the nearest record before and after it.
class ContextIndex {
 public:
  explicit ContextIndex(const std::vector<SelEntry>& buffer)
      : m_size(static_cast<int>(buffer.size())), m_places(buffer.size() + 1) {
    // An entry that is no record keeps an empty layer, which no rule wants.
    const size_t n = buffer.size();
    Place* place = m_places.data();
    for (int r = 0; r < kBeforeRules; ++r) place[0].before[r] = -1;
    for (size_t e = 0; e < n; ++e) {
      sel_layer_of(buffer[e].item, &place[e].layer);
      const uint8_t before = before_rules(place[e].layer);
      place[e + 1].phonemes_before = place[e].phonemes_before + (buffer[e].item.kind == SYC_PHO ? 1 : 0);
      for (int r = 0; r < kBeforeRules; ++r) {
        place[e + 1].before[r] = (before >> r) & 1 ? static_cast<int32_t>(e) : place[e].before[r];
      }
    }
    for (int r = 0; r < kAfterRules; ++r) place[n].after[r] = m_size;
    for (size_t e = n; e-- > 0;) {
      const uint8_t after = after_rules(place[e].layer);
      for (int r = 0; r < kAfterRules; ++r) {
        place[e].after[r] = (after >> r) & 1 ? static_cast<int32_t>(e) : place[e + 1].after[r];
      }
    }
  }

  int size() const { return m_size; }
  const SelLayer& layer(int e) const { return at(e).layer; }
  int phonemes_before(int e) const { return at(e).phonemes_before; }
  // The nearest record the rule wants before entry e (-1: none) and at or
  // after it (size(): none).
  int before(BeforeRule rule, int e) const { return at(e).before[rule]; }
  int after(AfterRule rule, int e) const { return at(e).after[rule]; }

 private:
  struct Place {
    SelLayer layer;
    int32_t phonemes_before = 0;
    int32_t before[kBeforeRules];
    int32_t after[kAfterRules];
  };
  const Place& at(int e) const { return m_places[static_cast<size_t>(e)]; }

  int m_size;
  std::vector<Place> m_places;
};

// The records before entry e, nearest first; the phoneme is the k-th.
void scan_back(const ContextIndex& index, int e, int k, SelTarget* t) {
  const int shift = k - index.phonemes_before(e);
  for (int at = e;;) {
    int next = -1;
    if (t->syllable_begin == SEL_NONE) next = std::max(next, index.before(kSyllableBegin, at));
    if (t->word_begin == SEL_NONE) next = std::max(next, index.before(kWordBegin, at));
    if (t->group_begin == -1) next = std::max(next, index.before(kGroupBegin, at));
    if (next < 0) return;
    sel_take_before(index.layer(next), shift + index.phonemes_before(next), t);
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
    sel_take_after(index.layer(next), shift + index.phonemes_before(next), &mark, t);
    at = next + 1;
  }
}

}  // namespace

bool sel_layer_of(const SycItem& item, SelLayer* out) {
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

void sel_take_before(const SelLayer& l, int p, SelTarget* t) {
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

void sel_take_after(const SelLayer& l, int p, uint8_t* mark, SelTarget* t) {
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

void sel_settle_target(SelTarget* t) {
  if (t->group_end == -1) t->group_end = t->group_begin;
  if (t->word_begin == SEL_NONE) t->word_end = SEL_NONE;
  if (t->word_end == SEL_NONE) t->word_begin = SEL_NONE;
  if (t->syllable_begin == SEL_NONE) t->syllable_end = SEL_NONE;
  if (t->syllable_end == SEL_NONE) t->syllable_begin = SEL_NONE;
}

void sel_context_pass(std::vector<SelEntry>& buffer) {
  const ContextIndex index(buffer);
  int k = 0;
  for (int e = 0; e < index.size(); ++e) {
    SelTarget* t = buffer[static_cast<size_t>(e)].target.get();
    if (buffer[static_cast<size_t>(e)].item.kind != SYC_PHO || t == nullptr) continue;
    scan_back(index, e, k, t);
    scan_forward(index, e, k, t);
    sel_settle_target(t);
    ++k;
  }
}

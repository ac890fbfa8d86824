// The context pass of the unit search.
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

void scan_back(const std::vector<SelEntry>& buffer, size_t at, int k, SelTarget* t) {
  int p = k;
  for (size_t e = at; e-- > 0;) {
    const SycItem& item = buffer[e].item;
    if (item.kind == SYC_PHO) {
      --p;
      continue;
    }
    Layer l;
    if (!layer_of(item, &l)) continue;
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
}

void scan_forward(const std::vector<SelEntry>& buffer, size_t at, int k, SelTarget* t) {
  int p = k;
  uint8_t mark = SEL_NONE;
  for (size_t e = at + 1; e < buffer.size(); ++e) {
    const SycItem& item = buffer[e].item;
    if (item.kind == SYC_PHO) {
      ++p;
      continue;
    }
    Layer l;
    if (!layer_of(item, &l)) continue;
    if (t->syllable_end == SEL_NONE && (l.b & ML_B_SYLL_END)) {
      t->syllable_end = static_cast<uint8_t>(p);
      t->stress = l.stress & 3;
    } else if (t->word_end == SEL_NONE && (l.a & ML_A_WORD_END)) {
      t->word_end = static_cast<uint8_t>(p);
    } else if (mark == SEL_NONE && (l.a & (ML_A_SIL_BEGIN | ML_A_PUNCT_BEGIN | ML_A_EOS_BEGIN))) {
      mark = l.text;
    } else if (t->group_end == -1 && ((l.a & (ML_A_SIL_END | ML_A_PUNCT_END)) || (l.b & ML_B_EOS_END))) {
      if (t->boundary == SEL_NONE && mark != SEL_NONE) t->boundary = mark;
    } else if (t->group_end == -1 && (l.a & ML_A_GROUP_END)) {
      t->group_end = p;
    }
  }
}

}  // namespace

void sel_context_pass(std::vector<SelEntry>& buffer) {
  int k = 0;
  for (size_t e = 0; e < buffer.size(); ++e) {
    SelTarget* t = buffer[e].target.get();
    if (buffer[e].item.kind != SYC_PHO || t == nullptr) continue;
    scan_back(buffer, e, k, t);
    scan_forward(buffer, e, k, t);
    if (t->group_end == -1) t->group_end = t->group_begin;
    if (t->word_begin == SEL_NONE) t->word_end = SEL_NONE;
    if (t->word_end == SEL_NONE) t->word_begin = SEL_NONE;
    if (t->syllable_begin == SEL_NONE) t->syllable_end = SEL_NONE;
    if (t->syllable_end == SEL_NONE) t->syllable_begin = SEL_NONE;
    ++k;
  }
}

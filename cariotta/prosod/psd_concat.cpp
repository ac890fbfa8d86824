// The concatenation model: each word takes the F0 triples of the stored
// pattern that best matches its position codes, context, stress, class and
// focus (a fixed rule contour when none does); the words are rescaled
// against their neighbours and each phrase's contour is smoothed.
#include <algorithm>
#include <cstring>

#include "cariotta/convof/syc_fon.h"
#include "cariotta/prosod/psd_model.h"

namespace {

// The pattern's phoneme k is a vowel (sonority classes 1 and 2).
bool pattern_vowel(const F0Pattern& record, int k) {
  // False for an index outside the table and for an empty slot, so callers may run k past the
  // pattern's last phoneme.
  if (k < 0 || k >= F0_PATTERN_NAMES) return false;
  // The two-byte slot has no terminator of its own, so one is added for sonority_class.
  const char name[3] = {record.names[k][0], record.names[k][1], '\0'};
  return name[0] != '\0' && sonority_class(name) < 3;
}

// The triple of pattern phoneme k (zeros past the table).
void triple_of(const F0Pattern& record, int k, int out[3]) {
  for (int j = 0; j < 3; ++j) out[j] = k >= 0 && k < F0_PATTERN_TRIPLES ? record.triples[k][j] : 0;
}

// Looks only at the first phone of the first syllable that has one. The result is 0 both when the
// word has no phone and when that phone has no F0 points; has_phone tells the two cases apart.
int first_f0(const psd_word& w) {
  for (const psd_syllable& s : w.syllables) {
    for (const psd_phone& p : s.phones) return p.contour.f0.empty() ? 0 : p.contour.f0.front();
  }
  return 0;
}

// The mirror of first_f0: the last point of the last phone, with the same double meaning of 0.
int last_f0(const psd_word& w) {
  for (auto s = w.syllables.rbegin(); s != w.syllables.rend(); ++s) {
    if (!s->phones.empty()) return s->phones.back().contour.f0.empty() ? 0 : s->phones.back().contour.f0.back();
  }
  return 0;
}

bool has_phone(const psd_word& w) {
  for (const psd_syllable& s : w.syllables) {
    if (!s.phones.empty()) return true;
  }
  return false;
}

// Similarity of a record to the word, at most 160: 20 each for second code, focus and flag, 10 for
// the class, and 45 for each side of the context, where nearer words weigh more. A record that
// agrees only in the second code and the nearest left word scores 20 + 20 = 40.
int score(const F0Pattern& r, int code2, const WordContext& c, int klass, int focus, int flag) {
  static constexpr int kWeight[] = {20, 10, 6, 5, 4};
  int total = 0;
  if (r.code2 == code2) total += 20;
  if (r.focus == focus) total += 20;
  if (r.flag == flag) total += 20;
  if (r.klass == klass) total += 10;
  for (int i = 0; i < 5; ++i) {
    if (c.left[i] == r.left[i]) total += kWeight[i];
    if (c.right[i] == r.right[i]) total += kWeight[i];
  }
  return total;
}

}  // namespace

// Maps syllable count and stress to a category from 0 to 15; previous is the answer where the pair
// gives none. Three syllables with stress 1 give row 1, column 1, category 5. Two syllables with
// stress 2 hit the -1 entry and return previous.
int stress_category(int syllables, int stress, int previous) {
  if (syllables == 1) return stress == 0 ? 1 : stress == 3 ? 0 : previous;
  if (stress < 0 || stress > 2) return previous;
  static constexpr int kCategory[5][3] = {{2, 3, -1}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}};
  // Words of six or more syllables share the row for five.
  const int row = syllables >= 2 && syllables <= 5 ? syllables - 2 : 4;
  const int category = kCategory[row][stress];
  return category < 0 ? previous : category;
}

// The category to try next when no record has this one, -1 at the end. From 7 up it steps back by
// 3, which is the same stress with one syllable fewer. The longest chain is 15, 12, 9, 6, 3, 0, 1,
// -1.
int fallback_category(int category) {
  static constexpr int kFallback[] = {1, -1, 1, 0, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  return category >= 0 && category <= 15 ? kFallback[category] : -1;
}

std::vector<int> sentence_categories(const std::vector<psd_word*>& words) {
  std::vector<int> out;
  // Each result is carried to the next word, so the words must be visited in sentence order. A
  // first word whose stress decides nothing gets category 0.
  int previous = 0;
  for (const psd_word* w : words) {
    previous = stress_category(w->syllable_count, w->stress, previous);
    out.push_back(previous);
  }
  return out;
}

// Index 0 is the adjacent word and index 4 the one five places away. Places outside the sentence,
// or at PSD_MAX_WORDS and beyond, give -1.
WordContext word_context(const std::vector<psd_word*>& words, size_t k) {
  WordContext c{};
  const size_t n = std::min(words.size(), static_cast<size_t>(PSD_MAX_WORDS));
  for (size_t i = 0; i < 5; ++i) {
    // k >= i + 1 is tested first because the indices are unsigned and k - i - 1 would wrap near
    // the sentence start.
    c.left[i] = k >= i + 1 && k - i - 1 < n ? words[k - i - 1]->code1 : -1;
    c.right[i] = k + i + 1 < n ? words[k + i + 1]->code1 : -1;
  }
  return c;
}

// First code and category must match exactly; everything else only adds to the score. A weaker
// category is tried only when the current one has no record at all for this code, so a poor score
// never triggers the fallback. *out is untouched when the result is false.
bool f0_pattern_find(const std::vector<F0Pattern>& patterns, int code1, int code2, const WordContext& context,
                     int category, int klass, int focus, int flag, F0Pattern* out) {
  // Fallback chains are short and acyclic; the bound guards against a loop.
  for (int tries = 0; category >= 0 && tries < 16; ++tries, category = fallback_category(category)) {
    const F0Pattern* best = nullptr;
    // Starting at -1 lets a record that scores 0 still be chosen.
    int best_score = -1;
    for (const F0Pattern& r : patterns) {
      if (r.code1 != code1 || r.category != category) continue;
      const int s = score(r, code2, context, klass, focus, flag);
      // The strict comparison keeps the earliest record on a tie, so the order of the pattern file
      // decides.
      if (s > best_score) {
        best = &r;
        best_score = s;
      }
    }
    if (best != nullptr) {
      *out = *best;
      return true;
    }
  }
  return false;
}

// Spreads one start/middle/end triple over a syllable. Consonants are set to t0, a lone vowel
// carries all three values, and two adjacent vowels share them: t0 to t1 on the first, t1 to t2 on
// the second.
void f0_syllable_triple(psd_syllable* syllable, int t0, int t1, int t2) {
  auto& ph = syllable->phones;
  for (size_t i = 0; i < ph.size();) {
    if (!phone_is_vowel(ph[i])) {
      phone_set_line(&ph[i], t0, t0);
      ++i;
    } else if (i + 1 < ph.size() && phone_is_vowel(ph[i + 1])) {
      phone_set_line(&ph[i], t0, t1);
      phone_set_line(&ph[i + 1], t1, t2);
      if (i + 2 < ph.size()) {
        if (phone_is_vowel(ph[i + 2])) phone_set_line(&ph[i + 2], t2, t2);
        else phone_set_line(&ph[i + 2], t0, t0);
      }
      // The phone after a vowel pair has been set just above, so it is skipped too; visited again,
      // a third vowel would start the triple afresh.
      i += 3;
    } else {
      phone_set_halves(&ph[i], t0, t1, t2);
      ++i;
    }
  }
}

// Gives each syllable the triple of one pattern vowel, left to right. For a word of four syllables
// and a pattern of two, the first two syllables both repeat the pattern's first vowel and the last
// two take the pattern's own syllables, which keeps the ends aligned.
void f0_pattern_apply(psd_word* word, const F0Pattern& record) {
  int m = 0;
  for (int j = 0; j < F0_PATTERN_SYLLABLES; ++j) {
    if (record.per_syllable[j] != 0) m = j + 1;
  }
  size_t cursor = 0;
  auto hand_out = [&](int k) {
    // When the word is shorter than the pattern, the surplus pattern syllables at the end are
    // dropped here.
    if (cursor >= word->syllables.size()) return;
    int t[3];
    triple_of(record, k, t);
    f0_syllable_triple(&word->syllables[cursor++], t[0], t[1], t[2]);
  };
  for (int extra = word->syllable_count - m; extra > 0; --extra) {
    // The repeated vowel is looked for only among the pattern's first three phonemes; if none is a
    // vowel, nothing is handed out for the extra syllables.
    for (int k = 0; k < 3; ++k) {
      if (pattern_vowel(record, k)) {
        hand_out(k);
        break;
      }
    }
  }
  int first = 0;
  for (int j = 0; j < F0_PATTERN_SYLLABLES; ++j) {
    const int count = record.per_syllable[j];
    if (count == 0) continue;
    // The counts come from a binary file, so they are bounded before they drive the loop and the
    // running offset.
    const int bounded = std::clamp(count, 0, F0_PATTERN_TRIPLES);
    // A pattern syllable without a vowel hands out nothing and does not move the cursor, so the
    // next one fills the word's same syllable.
    for (int k = first; k < first + bounded; ++k) {
      if (pattern_vowel(record, k)) {
        hand_out(k);
        break;
      }
    }
    first += bounded;
  }
  // Closes the jumps between neighbouring phones: the two points that meet both take their mean,
  // so 120 and 131 both become 125. A phone without points breaks the chain.
  std::vector<psd_phone*> phones = word_phones(word);
  for (size_t i = 0; i + 1 < phones.size(); ++i) {
    auto& a = phones[i]->contour.f0;
    auto& b = phones[i + 1]->contour.f0;
    if (a.empty() || b.empty()) continue;
    a.back() = (a.back() + b.front()) / 2;
    b.front() = a.back();
  }
}

void concat_rescale_words(psd_sentence* sentence) {
  std::vector<psd_word*> words = sentence_words(sentence);
  // The first and last words have a neighbour on one side only and are never rescaled. Words go
  // left to right, so the left neighbour may already have been rescaled when it is used.
  for (size_t k = 1; k + 1 < words.size(); ++k) {
    psd_word* cur = words[k];
    if (cur->code1 <= 14) continue;
    // A word without phones ends the pass for the rest of the sentence, while a zero end value
    // below skips just the current word.
    if (!has_phone(*words[k - 1]) || !has_phone(*cur) || !has_phone(*words[k + 1])) return;
    const int cur_first = first_f0(*cur);
    const int cur_last = last_f0(*cur);
    // Both values are divisors in the factor.
    if (cur_first == 0 || cur_last == 0) continue;
    // The mean of the ratios that would make each end meet its neighbour. With 120 before, a word
    // running from 100 to 110, and 121 after, it is (121/110 + 120/100) / 2 = 1.15.
    const float factor = (static_cast<float>(first_f0(*words[k + 1])) / static_cast<float>(cur_last) +
                          static_cast<float>(last_f0(*words[k - 1])) / static_cast<float>(cur_first)) * 0.5f;
    for (psd_phone* p : word_phones(cur)) {
      for (int& v : p->contour.f0) v = psd_trunc(static_cast<float>(v) * factor);
    }
  }
}

void f0_smooth(psd_sentence* sentence) {
  static constexpr float kWeights[] = {0.03846154f, 0.06410257f, 0.11538462f, 0.20512821f, 0.57692307f};
  for (psd_phrase& phrase : sentence->phrases) {
    // Pointers into the contours, so smoothing writes straight back; no contour may be resized
    // while they are in use. Points past PSD_MAX_POINTS are left as they are.
    std::vector<int*> x;
    for (psd_word& w : phrase.words) {
      for (psd_phone* p : word_phones(&w)) {
        for (int& v : p->contour.f0) {
          if (x.size() < static_cast<size_t>(PSD_MAX_POINTS)) x.push_back(&v);
        }
      }
    }
    if (x.size() <= 4) continue;
    // Each point becomes a weighted mean of itself and the four before it, its own weight being
    // the largest. The weights add up to 1, so the level is kept. Since the result is written in
    // place, the earlier points are already smoothed ones and going backwards would change the
    // result. The first four points of a phrase stay unchanged.
    for (size_t i = 4; i < x.size(); ++i) {
      double sum = 0.0;
      for (int j = 0; j < 5; ++j) sum += static_cast<double>(*x[i - 4 + static_cast<size_t>(j)]) * kWeights[j];
      *x[i] = psd_trunc(static_cast<float>(sum));
    }
  }
}

void concat_sentence(psd_sentence* s) {
  std::vector<psd_word*> words = sentence_words(s);
  // Computed for the whole sentence up front, because a word's category can depend on the words
  // before it.
  const std::vector<int> categories = sentence_categories(words);
  const float fallback_line[4] = {150.0f, 70.0f, 140.0f, 70.0f};
  for (size_t k = 0; k < words.size(); ++k) {
    psd_word* w = words[k];
    F0Pattern record;
    if (f0_pattern_find(s->model->patterns, w->code1, w->code2, word_context(words, k), categories[k], w->klass,
                        w->focus ? 1 : 0, 0, &record)) {
      f0_pattern_apply(w, record);
    } else {
      regras_word(*s, w, fallback_line, 110.0f, 90.0f);
    }
  }
  // Needs the contours of both neighbours, so it can run only after every word has its own.
  // Smoothing follows, so that it also evens out the steps the rescaling leaves; the scaling by G1
  // comes last.
  concat_rescale_words(s);
  f0_smooth(s);
  scale_sentence_f0(s, s->g(1), true);
}

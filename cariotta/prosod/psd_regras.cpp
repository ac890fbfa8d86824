// The rule model: a frame of two lines (top and base) and a start and end
// F0 per phrase from the blocks of G values chosen by its boundaries; each
// word runs syllable by syllable between the lines, each syllable linearly
// over its phonemes.
#include <algorithm>

#include "cariotta/prosod/psd_model.h"

namespace {

// Caps the weights built for a word, however large its syllable count.
constexpr int kMaxWeights = 20;

// The first G index of the start block after a boundary kind.
int start_block(int previous_kind) {
  // Each entry opens a block of seven G values that regras_phrase_frame reads by offset: four for
  // the level, then three for the range. After a comma, for example, it reads G20 to G26.
  static constexpr int kStart[] = {6, 48, 34, 62, 76, 20};
  return previous_kind >= PSD_START && previous_kind <= PSD_COMMA ? kStart[previous_kind] : 6;
}

// The first G index of the end block of a phrase's own boundary.
int end_block(int kind, int modality) {
  static constexpr int kEnd[] = {13, 55, 41, 69, 83, 27};
  // A question ends with the block that a comma uses; other modalities end with G13 to G19.
  if (kind == PSD_END) return modality == PSD_QUESTION ? 27 : 13;
  return kind >= PSD_BAR && kind <= PSD_COMMA ? kEnd[kind] : 13;
}

// A word stressed on its first syllable.
bool first_stressed(const psd_word& w) {
  // Stress counts back from the last syllable, which is 0, so the first of three syllables has
  // stress 2. Words of four or more syllables do not qualify here.
  return (w.syllable_count == 1 && w.stress == 0) || (w.syllable_count == 2 && w.stress == 1) ||
         (w.syllable_count == 3 && w.stress == 2);
}

float interpolate(float from, float to, float at, float total) {
  // A total of 0 would divide by zero, so the starting value is held.
  return total != 0.0f ? from + (to - from) * at / total : from;
}

}  // namespace

std::vector<float> regras_weights(const psd_sentence& s, int syllables, int stress) {
  std::vector<float> w;
  auto take = [&](std::initializer_list<int> indexes) {
    for (int i : indexes) w.push_back(s.g(i));
  };
  const bool other = stress == 0 || stress == 3;
  switch (syllables) {
    case 0:
    case 1:
      return w;
    case 2:
      // One weight is enough for two syllables, because the last syllable of a word ends on the
      // word's own end value.
      take({stress == 1 ? 94 : 95});
      return w;
    case 3:
      if (stress == 1) take({98, 99});
      else if (stress == 2) take({96, 97});
      else take({100, 101});
      return w;
    case 4:
      if (stress == 1) take({108, 109, 110});
      else if (stress == 2) take({105, 106, 107});
      else take({111, 112, 113});
      return w;
    default:
      break;
  }
  // Turns the stress, counted from the end, into an index from the start. Five syllables with
  // stress 1 give index 3, and the weights are G115, G114, G115, G116 and G117. A negative index
  // leaves the alternation of G115 and G114 running through the whole word.
  const int stressed = other && stress == 3 ? -1 : syllables - 1 - stress;
  for (int k = 0; k < std::min(syllables, kMaxWeights); ++k) {
    if (stressed < 0 || k < stressed) w.push_back(s.g(k % 2 == 0 ? 115 : 114));
    else if (k == stressed) w.push_back(s.g(116));
    else w.push_back(s.g((k - stressed) % 2 == 1 ? 117 : 118));
  }
  return w;
}

// Cuts the piece from elapsed to elapsed + duration out of a line given as start top, start base,
// end top, end base. For 200, 150, 160, 120 over 400 ms, the 100 ms after the first 100 run from
// 190 and 142.5 to 180 and 135.
void line_at(const float line[4], float duration, float elapsed, float total, float out[4]) {
  if (elapsed == 0.0f) {
    out[0] = line[0];
    out[1] = line[1];
  } else {
    out[0] = interpolate(line[0], line[2], elapsed, total);
    out[1] = interpolate(line[1], line[3], elapsed, total);
  }
  out[2] = interpolate(line[0], line[2], elapsed + duration, total);
  out[3] = interpolate(line[1], line[3], elapsed + duration, total);
}

void regras_syllable(psd_syllable* syllable, float start, float end) {
  const auto total = static_cast<float>(syllable_duration(*syllable));
  int previous = psd_trunc(start);
  int elapsed = 0;
  for (size_t i = 0; i < syllable->phones.size(); ++i) {
    psd_phone& p = syllable->phones[i];
    int target = 0;
    // The last phoneme takes the end value directly, so the syllable lands on it whatever was
    // rounded before. From 180 to 150 over phonemes of 60 and 40 ms, the first runs 180-162 and
    // the second 162-150.
    if (i + 1 == syllable->phones.size()) {
      target = psd_trunc(end);
    } else {
      const auto at = static_cast<float>(elapsed + phone_duration(p));
      target = psd_trunc(total != 0.0f ? start + (end - start) * at / total : start);
    }
    phone_set_line(&p, previous, target);
    previous = target;
    elapsed += phone_duration(p);
  }
}

void regras_word(const psd_sentence& s, psd_word* word, const float line[4], float start, float end) {
  const auto total = static_cast<float>(word_duration(*word));
  const std::vector<float> weights = regras_weights(s, word->syllable_count, word->stress);
  float c = start;
  float elapsed = 0.0f;
  for (size_t k = 0; k < word->syllables.size(); ++k) {
    psd_syllable& syl = word->syllables[k];
    const auto d = static_cast<float>(syllable_duration(syl));
    if (k + 1 == word->syllables.size()) {
      regras_syllable(&syl, c, end);
    } else {
      float at[4];
      line_at(line, d, elapsed, total, at);
      // The weights follow syllable_count while the loop follows the stored syllables, so the
      // index is bounded and an empty list counts as weight 0.
      const float weight = weights.empty() ? 0.0f : weights[std::min(k, weights.size() - 1)];
      // Weight 0 is the base and 1 the top at the syllable's end: between 140 and 180, a weight of
      // 0.75 gives 170.
      const float f = at[3] + (at[2] - at[3]) * weight;
      regras_syllable(&syl, c, f);
      c = f;
    }
    elapsed += d;
  }
}

void regras_phrase_frame(const psd_sentence& s, psd_phrase* phrase, int modality) {
  const auto n = static_cast<float>(phrase->syllables);
  const int a = start_block(phrase->previous_kind);
  const int e = end_block(phrase->kind, modality);
  // Linear in the phrase's syllable count, raised to the floor at a + 1, then cut to the ceiling
  // at a. The ceiling is applied last and wins if the two cross.
  const float level = std::min(std::max(s.g(a + 3) * n + s.g(a + 2), s.g(a + 1)), s.g(a));
  // The range has a ceiling but no floor.
  const float range = std::min(s.g(a + 5) * n + s.g(a + 4), s.g(a + 6));
  const float end_level = std::min(std::max(s.g(e + 3) * n + s.g(e + 2), s.g(e + 1)), s.g(e));
  const float end_range = std::min(s.g(e + 5) * n + s.g(e + 4), s.g(e + 6));
  const float h = range * s.g(5) * 0.5f;
  const float q = end_range * s.g(5);
  phrase->start_top = level + h;
  phrase->start_base = level - h;
  phrase->start_f0 = level;
  // A phrase that is not final hangs its end frame below the end level; a final one centres it
  // there. With level 160 and q 40 the frames are 120 to 160 and 140 to 180.
  if (phrase->position == 0 || phrase->position == 1) {
    phrase->end_top = end_level;
    phrase->end_base = end_level - q;
  } else {
    phrase->end_top = end_level + q / 2;
    phrase->end_base = end_level - q / 2;
  }
  // Stress 0 means the last syllable is stressed. The phrase then ends on the end level, otherwise
  // half of q lower: 160 or 140 in the same example.
  const bool last_stressed = !phrase->words.empty() && phrase->words.back().stress == 0;
  phrase->end_f0 = last_stressed ? end_level : end_level - q / 2;
}

void regras_phrase_words(const psd_sentence& s, psd_phrase* phrase) {
  const float line[4] = {phrase->start_top, phrase->start_base, phrase->end_top, phrase->end_base};
  const auto total = static_cast<float>(phrase_duration(*phrase));
  float c = phrase->start_f0;
  float elapsed = 0.0f;
  for (size_t i = 0; i < phrase->words.size(); ++i) {
    psd_word& w = phrase->words[i];
    const auto d = static_cast<float>(word_duration(w));
    float word_line[4];
    line_at(line, d, elapsed, total, word_line);
    float end = phrase->end_f0;
    if (i + 1 < phrase->words.size()) {
      const bool next_first = first_stressed(phrase->words[i + 1]);
      // Two tests choose the weight of a word's end: whether its own last syllable is stressed,
      // and whether the next word starts with a stressed one. Both true gives G91, for example.
      const int g = w.stress == 0 ? (next_first ? 91 : 90) : (next_first ? 93 : 92);
      end = word_line[3] + (word_line[2] - word_line[3]) * s.g(g);
    }
    regras_word(s, &w, word_line, c, end);
    // The next word starts where this one ended, which keeps the contour unbroken inside the
    // phrase.
    c = end;
    elapsed += d;
  }
}

void regras_sentence(psd_sentence* s) {
  // All frames must exist before the joins below, which change the end of one phrase and the start
  // of the next. Contours are drawn after that.
  for (psd_phrase& phrase : s->phrases) regras_phrase_frame(*s, &phrase, s->modality);
  for (size_t i = 0; i + 1 < s->phrases.size(); ++i) {
    psd_phrase& p = s->phrases[i];
    // Stops the joining altogether: this boundary and those after it keep their separate end and
    // start values.
    if (p.kind == PSD_COLON) break;
    psd_phrase& n = s->phrases[i + 1];
    const float m = (p.end_f0 + n.start_f0) / 2;
    if (p.end_f0 != 0.0f) {
      // The frame moves by the same factor as its F0. An end of 140 meeting a start of 180 gives
      // 160, so the first phrase's end lines are multiplied by 160/140 and the next one's start
      // lines by 160/180.
      p.end_top *= m / p.end_f0;
      p.end_base *= m / p.end_f0;
    }
    if (n.start_f0 != 0.0f) {
      n.start_top *= m / n.start_f0;
      n.start_base *= m / n.start_f0;
    }
    // Stored after the scaling, since the factors divide by the old values.
    p.end_f0 = m;
    n.start_f0 = m;
  }
  for (psd_phrase& phrase : s->phrases) regras_phrase_words(*s, &phrase);
  scale_sentence_f0(s, s->g(0), false);
}

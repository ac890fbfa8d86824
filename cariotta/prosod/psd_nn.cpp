// The network model: a two-layer perceptron predicts five F0 values per
// syllable from the syllable, its word and their context; and the hybrid
// model: stored patterns where a word's position has one, the network
// elsewhere, checked against the rule model's frames.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "cariotta/prosod/psd_model.h"

namespace {

// Input 81 of a syllable that is empty or whose first phoneme is not a vowel. A syllable that
// begins with a vowel gets -1 there, whatever follows.
constexpr float kNoVowel = 1.0f;

// Kind 0 is a logistic curve steepened by gain, with results from 0 to 1. Another kind gives a
// curve from -1 to 1 with a fixed slope and ignores gain. A sum of 0 thus gives 0.5 in the first
// case and 0 in the second.
float activate(int kind, float gain, long double s) {
  const auto bounded = static_cast<double>(std::fabs(s) > 2000.0L ? std::copysign(2000.0L, s) : s);
  if (kind == 0) return static_cast<float>(1.0 / (1.0 + std::exp(-static_cast<double>(gain) * bounded)));
  return static_cast<float>(2.0 / (1.0 + std::exp(-0.66 * bounded)) - 1.0);
}

// The lowest bit goes first: 6 in four inputs is 0, 1, 1, 0. Bits beyond count are dropped, so a
// value must be below 2 to the power of count to stay distinct.
void put_bits(float* in, int first, int count, int value) {
  for (int b = 0; b < count; ++b) in[first + b] = (value >> b) & 1 ? 1.0f : 0.0f;
}

// Bits of a position code: none for 0 and -1.
void put_code(float* in, int first, int code) { put_bits(in, first, 5, code == 0 || code == -1 ? 0 : code); }

// Maps classes 0 to 13 one to one onto 1 to 14, which fits the four inputs it is written to. 0 is
// left for a class outside the table.
int class_code(int klass) {
  static constexpr int kCodes[] = {1, 7, 6, 12, 4, 5, 8, 9, 10, 13, 11, 14, 2, 3};
  return klass >= 0 && klass <= 13 ? kCodes[klass] : 0;
}

struct NnWord {
  const psd_word* word;
  WordContext context;
  int category;
};

// One syllable: the inputs, the network, the contours; the value it passes
// on.
int nn_syllable(const psd_network* net, psd_syllable* syllable, int p, const NnWord& w, int place) {
  // The layout has to match the order the weights were trained in: word codes at 1-10, left
  // context at 11-35, right context at 36-60, category at 61-64, class at 65-68, focus at 69,
  // place at 71-74, the passed-on F0 at 75, vowel at 76-80 and the initial phoneme at 81. Inputs
  // 0, 70 and 82 are constants.
  float in[NN_INPUTS] = {};
  in[0] = 1.0f;
  put_code(in, 1, w.word->code1);
  put_code(in, 6, w.word->code2);
  for (int i = 0; i < 5; ++i) {
    put_code(in, 11 + 5 * i, w.context.left[i]);
    put_code(in, 36 + 5 * i, w.context.right[i]);
  }
  // The shift by one turns a category of -1 into four zeros.
  put_bits(in, 61, 4, w.category + 1);
  put_bits(in, 65, 4, class_code(w.word->klass));
  in[69] = w.word->focus ? 1.0f : -1.0f;
  in[70] = -1.0f;
  // Place -5 becomes 0 and earlier places share that code, so a negative number does not reach the
  // bit pattern.
  put_bits(in, 71, 4, place + 5 < 0 ? 0 : place + 5);
  // The inverse of the output scaling below: 101 Hz or less gives 0 and 600 Hz gives 1. The lower
  // bound also keeps the logarithm away from 0 and negative arguments.
  in[75] = static_cast<float>(std::log10(static_cast<double>(std::max(p, 101) - 100)) / std::log10(500.0));
  put_bits(in, 76, 5, nn_vowel_code(*syllable));
  const auto& ph = syllable->phones;
  in[81] = !ph.empty() && phone_is_vowel(ph.front()) ? -1.0f : kNoVowel;
  in[82] = 1.0f;
  float out[NN_OUTPUTS] = {};
  nn_eval(net, in, out);
  int f[NN_OUTPUTS];
  // An output of 0 becomes 101 Hz, 0.5 becomes 122 and 1 becomes 600.
  for (int k = 0; k < NN_OUTPUTS; ++k) f[k] = psd_trunc(std::pow(500.0f, out[k]) + 100.0f);
  const int a = f[0], b = f[1], c = f[2], d = f[3], e = f[4];
  bool vowel_seen = false;
  auto& phones = syllable->phones;
  // Consonants before the vowel run a to b, the vowel b to c to d, and consonants after it d to e.
  // With 120, 130, 140, 135, 125, a consonant-vowel-consonant syllable gets 120-130, 130-140-135
  // and 135-125.
  for (size_t i = 0; i < phones.size();) {
    if (!phone_is_vowel(phones[i])) {
      if (vowel_seen) phone_set_line(&phones[i], d, e);
      else phone_set_line(&phones[i], a, b);
      ++i;
    } else if (i + 1 < phones.size() && phone_is_vowel(phones[i + 1])) {
      // Two adjacent vowels share the vowel's path, one half each. The phoneme after them is set
      // here too, hence the step of three, which may pass the end and finish the loop.
      phone_set_line(&phones[i], b, c);
      phone_set_line(&phones[i + 1], c, d);
      if (i + 2 < phones.size()) {
        if (phone_is_vowel(phones[i + 2])) phone_set_line(&phones[i + 2], d, d);
        else phone_set_line(&phones[i + 2], d, e);
      }
      vowel_seen = true;
      i += 3;
    } else {
      phone_set_halves(&phones[i], b, c, d);
      vowel_seen = true;
      ++i;
    }
  }
  // The mean becomes input 75 of the next syllable, so syllables must be evaluated in speaking
  // order.
  return (a + b + c + d + e) / 5;
}


// Whether every examined point of the phrase lies within its frame
// (20 Hz either side).
bool within_frame(const psd_phrase& phrase) {
  // The first and last words are not examined, so a phrase needs a third word to have anything to
  // test.
  if (phrase.words.size() < 3) return true;
  const auto total = static_cast<float>(phrase_duration(phrase));
  if (total == 0.0f) return true;
  auto elapsed = static_cast<float>(word_duration(phrase.words.front()));
  for (size_t i = 1; i + 1 < phrase.words.size(); ++i) {
    for (const psd_syllable& s : phrase.words[i].syllables) {
      for (const psd_phone& p : s.phones) {
        // The duration is added before the test, so all points of a phoneme are compared with the
        // frame at the phoneme's end.
        elapsed += static_cast<float>(phone_duration(p));
        const int top = psd_trunc(phrase.start_top + (phrase.end_top - phrase.start_top) * elapsed / total);
        const int base = psd_trunc(phrase.start_base + (phrase.end_base - phrase.start_base) * elapsed / total);
        for (int v : p.contour.f0) {
          if (v < base - 20 || v > top + 20) return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

void nn_eval(const psd_network* net, const float* inputs, float* outputs) {
  // The hidden values of this evaluation (the unit 0 and those of other
  // activation kinds stay 0): the network itself is read only, so one
  // network serves every channel.
  std::vector<float> activations(static_cast<size_t>(net->hidden), 0.0f);
  for (int j = 1; j < net->hidden; ++j) {
    long double s = 0.0L;
    for (int i = 0; i < net->inputs; ++i) s += static_cast<long double>(inputs[i]) * net->w_in[static_cast<size_t>(i)][static_cast<size_t>(j)];
    if (net->activation == 0 || net->activation == 1) activations[static_cast<size_t>(j)] = activate(net->activation, net->gain, s);
  }
  for (int k = 0; k < net->outputs; ++k) {
    long double s = 0.0L;
    for (int j = 0; j < net->hidden; ++j) s += static_cast<long double>(activations[static_cast<size_t>(j)]) * net->w_out[static_cast<size_t>(j)][static_cast<size_t>(k)];
    // With another activation kind the caller's values stay as they were. nn_syllable passes
    // zeros, which then come out as 101 Hz.
    if (net->activation == 0 || net->activation == 1) outputs[k] = activate(net->activation, net->gain, s);
  }
}

int nn_vowel_code(const psd_syllable& syllable) {
  static constexpr const char* kVowels[] = {"AA", "a~", "aa", "EE", "e~", "ee", "II", "i~",
                                            "ii", "OO", "o~", "oo", "UU", "u~", "uu"};
  // Joins the names of the syllable's listed vowels. One vowel gives its place in the list, 1 to
  // 15; no vowel gives 17. A longer string gives 16 or 17 by its first two characters: "EEii"
  // gives 16, "aaii" 17.
  std::string joined;
  for (const psd_phone& p : syllable.phones) {
    for (const char* v : kVowels) {
      if (p.name == v) joined += p.name;
    }
  }
  for (int i = 0; i < 15; ++i) {
    if (joined == kVowels[i]) return i + 1;
  }
  if (joined.empty()) return 17;
  if (joined.size() > 1 && joined[1] == '~') return 16;
  return std::strchr("AEIOUeo", joined[0]) != nullptr ? 16 : 17;
}

int nn_place_offset(int category, int syllables) {
  static constexpr int kOffset[] = {0, 0, -1, 0, -2, -1, 0, -3, -2, -1, -4, -3, -2, -5, -4, -3};
  int offset = category >= 0 && category <= 15 ? kOffset[category] : 0;
  // Keeps the places at the word's end steady: with offset -4 the sixth of six syllables is at
  // place 1, and with eight syllables the offset -6 puts the eighth there too.
  if (syllables > 6) offset -= syllables - 6;
  return offset;
}

int nn_word(const psd_sentence& sentence, psd_word* word, int p, const WordContext& context, int category) {
  const NnWord w{word, context, category};
  int place = nn_place_offset(category, word->syllable_count);
  for (psd_syllable& s : word->syllables) {
    p = nn_syllable(&sentence.model->net, &s, p, w, place);
    ++place;
  }
  return p;
}

void nn_sentence(psd_sentence* s) {
  std::vector<psd_word*> words = sentence_words(s);
  const std::vector<int> categories = sentence_categories(words);
  // Stands in for the preceding syllable's mean at the first syllable. From there the value runs
  // on across word and phrase boundaries.
  int p = 204;
  for (size_t k = 0; k < words.size(); ++k) p = nn_word(*s, words[k], p, word_context(words, k), categories[k]);
  f0_smooth(s);
  scale_sentence_f0(s, s->g(2), true);
}

void hybrid_sentence(psd_sentence* s) {
  std::vector<psd_word*> words = sentence_words(s);
  const std::vector<int> categories = sentence_categories(words);
  int p = 204;
  for (size_t k = 0; k < words.size(); ++k) {
    psd_word* w = words[k];
    const WordContext context = word_context(words, k);
    F0Pattern record;
    // The code1 test comes first, so a word with code1 of 16 or more goes to the network without a
    // search.
    if (w->code1 < 16 && f0_pattern_find(s->model->patterns, w->code1, w->code2, context, categories[k], w->klass,
                                         w->focus ? 1 : 0, 0, &record)) {
      f0_pattern_apply(w, record);
      for (psd_phone* ph : word_phones(w)) {
        // G4 scales pattern words alone; network words skip this factor.
        for (int& v : ph->contour.f0) v = psd_trunc(static_cast<float>(v) * s->g(4));
      }
      std::vector<psd_phone*> phones = word_phones(w);
      // A network word that follows continues from the pattern's last point. Without such a point
      // the earlier value is kept.
      if (!phones.empty() && !phones.back()->contour.f0.empty()) p = phones.back()->contour.f0.back();
    } else {
      p = nn_word(*s, w, p, context, categories[k]);
    }
  }
  f0_smooth(s);
  scale_sentence_f0(s, s->g(3), false);
  bool inside = true;
  for (psd_phrase& phrase : s->phrases) {
    // within_frame reads the frame set here, and the contour it tests has already been smoothed
    // and scaled. The frame is computed even after a phrase has failed, when the test itself is
    // skipped.
    regras_phrase_frame(*s, &phrase, s->modality);
    inside = inside && within_frame(phrase);
  }
  // One phrase outside its frame sends the whole sentence to the concatenation model.
  if (!inside) concat_sentence(s);
}

// The duration model: every phoneme's intrinsic duration scaled by the
// factors D0-D63 of the voice for its place in the sentence, its phrase,
// its word and its syllable, then bounded.
#include "cariotta/prosod/psd_model.h"

namespace {

// The list is copied but its pointers are not followed, so the phones of the sentence themselves
// are scaled and a temporary list can be passed.
void scale_all(std::vector<psd_phone*> phones, float f) {
  for (psd_phone* p : phones) phone_scale(p, f);
}

std::vector<psd_phone*> phrase_phones(psd_phrase* phrase) {
  std::vector<psd_phone*> out;
  for (psd_word& w : phrase->words) {
    for (psd_phone* p : word_phones(&w)) out.push_back(p);
  }
  return out;
}

// Silence is excluded as well as vowels, so two consonants on either side of a pause do not count
// as a cluster.
bool is_consonant(const psd_phone& p) { return p.klass != PSD_VOWEL && p.klass != PSD_SILENCE; }

// The index of the stressed syllable, -1 for none.
int stressed_index(const psd_word& w) {
  // If several syllables are marked, the first one counts.
  for (size_t i = 0; i < w.syllables.size(); ++i) {
    if (w.syllables[i].stressed) return static_cast<int>(i);
  }
  return -1;
}

// The factors add to one another. In a row of three vowels the middle one is the second of one
// pair and the first of the next, so it takes both D59 and D58.
void psd_syllable_durations(const psd_sentence& s, psd_syllable* syl) {
  auto& ph = syl->phones;
  for (size_t i = 1; i < ph.size(); ++i) {
    if (!phone_is_vowel(ph[i])) continue;
    if (ph[i - 1].klass == PSD_PLOSIVE) phone_scale(&ph[i], s.d(56));
    else if (ph[i - 1].klass == PSD_FRICATIVE) phone_scale(&ph[i], s.d(57));
  }
  for (size_t i = 0; i + 1 < ph.size(); ++i) {
    if (!phone_is_vowel(ph[i]) || !phone_is_vowel(ph[i + 1])) continue;
    phone_scale(&ph[i], s.d(58));
    phone_scale(&ph[i + 1], s.d(59));
  }
}

void psd_word_durations(const psd_sentence& s, psd_word* w) {
  const int stressed = stressed_index(*w);
  // An unstressed monosyllable leaves here and so gets none of the word factors, nor the syllable
  // factors applied at the end of this function.
  if (w->syllable_count == 1 && stressed < 0) return;
  for (size_t i = 0; i < w->syllables.size(); ++i) {
    const int at = static_cast<int>(i);
    // D47 and D48 serve the syllables before the stress and every syllable of a word without
    // stress. The stressed syllable takes D43 and D44, those after it D45 and D46; the first of
    // each pair is for vowels.
    int vowel = 47;
    int other = 48;
    if (stressed >= 0 && at == stressed) {
      vowel = 43;
      other = 44;
    } else if (stressed >= 0 && at > stressed) {
      vowel = 45;
      other = 46;
    }
    for (psd_phone& p : w->syllables[i].phones) phone_scale(&p, s.d(phone_is_vowel(p) ? vowel : other));
  }
  // Chosen by syllable count: four syllables take D39, and a count outside 1 to 6 takes D42.
  static constexpr int kByCount[] = {36, 37, 38, 39, 40, 41};
  const int count = w->syllable_count;
  scale_all(word_phones(w), s.d(count >= 1 && count <= 6 ? kByCount[count - 1] : 42));
  if (!w->syllables.empty() && !w->syllables.back().phones.empty() && phone_is_vowel(w->syllables.back().phones.back()))
    phone_scale(&w->syllables.back().phones.back(), s.d(49));
  std::vector<psd_phone*> phones = word_phones(w);
  // Starts at 1 because the word's first phone is exempt from D50.
  for (size_t i = 1; i < phones.size(); ++i) {
    if (!phone_is_vowel(*phones[i])) phone_scale(phones[i], s.d(50));
  }
  // In a noun only the stressed syllable is scaled; in a word of another class D52 applies to all
  // its phones.
  if (w->klass == PSD_NOUN) {
    if (stressed >= 0) {
      for (psd_phone& p : w->syllables[static_cast<size_t>(stressed)].phones) phone_scale(&p, s.d(51));
    }
  } else {
    scale_all(phones, s.d(52));
  }
  // The factor depends on the class of the phone that follows. The word's last phone gets none, as
  // the search does not cross into the next word.
  for (size_t i = 0; i + 1 < phones.size(); ++i) {
    const int next = phones[i + 1]->klass;
    if (next == PSD_NASAL) phone_scale(phones[i], s.d(55));
    else if (next == PSD_PLOSIVE) phone_scale(phones[i], s.d(54));
    else if (next == PSD_FRICATIVE) phone_scale(phones[i], s.d(53));
  }
  for (psd_syllable& syl : w->syllables) psd_syllable_durations(s, &syl);
}

void psd_phrase_durations(const psd_sentence& s, psd_phrase* phrase) {
  // Applies D30 to the phrase's last syllable from its first vowel to its end, leaving the
  // consonants before that vowel alone. Phrases at position 2 are exempt.
  if (phrase->position != 2 && !phrase->words.empty() && !phrase->words.back().syllables.empty()) {
    bool from_vowel = false;
    for (psd_phone& p : phrase->words.back().syllables.back().phones) {
      from_vowel = from_vowel || phone_is_vowel(p);
      if (from_vowel) phone_scale(&p, s.d(30));
    }
  }
  std::vector<psd_phone*> phones = phrase_phones(phrase);
  if (!phones.empty()) phone_scale(phones.front(), s.d(31));
  // A phrase of 16 syllables or more gets no factor for its length.
  const int n = phrase->syllables;
  if (n < 3) scale_all(phones, s.d(32));
  else if (n == 3) scale_all(phones, s.d(33));
  else if (n <= 11) scale_all(phones, s.d(34));
  else if (n <= 15) scale_all(phones, s.d(35));
  for (psd_word& w : phrase->words) psd_word_durations(s, &w);
}

}  // namespace

void psd_durations(psd_sentence* s) {
  const psd_model* model = s->model;
  // D0 selects the value kept in d1: 1 takes D2, -1 takes D3, anything else D1.
  const int rate = psd_trunc(model->d[0]);
  s->d1 = rate == 1 ? model->d[2] : rate == -1 ? model->d[3] : model->d[1];
  int syllables = 0;
  for (size_t p = 0; p < s->phrases.size(); ++p) {
    psd_phrase& phrase = s->phrases[p];
    scale_all(phrase_phones(&phrase), s->d(19));
    // In the last phrase all words but the last take D21 and the last syllable of the last word
    // takes D20; the other syllables of that word get neither. Earlier phrases take D21
    // throughout.
    if (p + 1 == s->phrases.size()) {
      for (size_t i = 0; i + 1 < phrase.words.size(); ++i) scale_all(word_phones(&phrase.words[i]), s->d(21));
      if (!phrase.words.empty() && !phrase.words.back().syllables.empty()) {
        for (psd_phone& ph : phrase.words.back().syllables.back().phones) phone_scale(&ph, s->d(20));
      }
    } else {
      scale_all(phrase_phones(&phrase), s->d(21));
    }
    syllables += phrase.syllables;
  }
  // One flat list over all phrases, so the pair rules below also see neighbours across word and
  // phrase borders.
  std::vector<psd_phone*> all;
  for (psd_phrase& phrase : s->phrases) {
    for (psd_phone* p : phrase_phones(&phrase)) all.push_back(p);
  }
  // Pairs overlap: in a run of three consonants the middle one is scaled by D23 as second and by
  // D22 as first.
  for (size_t i = 0; i + 1 < all.size(); ++i) {
    if (!is_consonant(*all[i]) || !is_consonant(*all[i + 1])) continue;
    phone_scale(all[i], s->d(22));
    phone_scale(all[i + 1], s->d(23));
  }
  // Two fricatives are also two consonants, so these factors come on top of D22 and D23.
  for (size_t i = 0; i + 1 < all.size(); ++i) {
    if (all[i]->klass != PSD_FRICATIVE || all[i + 1]->klass != PSD_FRICATIVE) continue;
    phone_scale(all[i], s->d(24));
    phone_scale(all[i + 1], s->d(25));
  }
  // Sentences of 16 syllables or more get no factor here.
  if (syllables < 6) scale_all(all, s->d(26));
  else if (syllables <= 7) scale_all(all, s->d(27));
  else if (syllables <= 11) scale_all(all, s->d(28));
  else if (syllables <= 15) scale_all(all, s->d(29));
  for (psd_phrase& phrase : s->phrases) psd_phrase_durations(*s, &phrase);
  // Must stay last: the limits are meant for the finished product of all factors, and a factor
  // applied afterwards could push a duration out of them again.
  for (psd_phone* p : all) phone_clamp(p, s->d(61), s->d(60), s->d(63), s->d(62));
}

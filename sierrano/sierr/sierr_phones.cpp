// Grapheme-to-phoneme conversion of a sentence: letter rules, phone
// context rules, one stress per prosodic word, and the phones of the words
// whose phonetic form was given.
#include "sierrano/sierr/sierr_analysis.h"

namespace sierr {
namespace {

bool is_prosodic_marker(int32_t c) { return c >= kWordInitial && c <= kWordFinal; }

// Finals after which an unmarked word is stressed on its penultimate vowel.
bool calls_for_penultimate(int32_t c) { return is_vowel(c) || c == 5013 || c == 5014 || c == 5022 || c == 5023; }

// The stress position and vowel count of the prosodic word phones[first,
// last).
void stress_of_word(const CodeList<kPhonesMax>& phones, int first, int last, int32_t* position, int* vowels) {
  *vowels = 0;
  for (int i = first; i < last; ++i) *vowels += is_vowel(phones[i]) ? 1 : 0;
  // The last word holding a phone.
  int word_begin = -1, word_end = -1;
  for (int i = last - 1; i >= first && word_begin < 0; --i) {
    if (phones[i] != kWordEnd) continue;
    int j = i - 1;
    while (j >= first && phones[j] != kWordBegin) --j;
    if (i - j > 1) {
      word_begin = j + 1;
      word_end = i;
    }
    i = j;
  }
  *position = kStressLast;
  if (word_begin < 0) return;
  int32_t last_vowels[3] = {0, 0, 0};  // from the end
  int word_vowels = 0;
  int32_t final_phone = 0;
  for (int i = word_end - 1; i >= word_begin; --i) {
    if (final_phone == 0 && is_phone(phones[i])) final_phone = phones[i];
    if (!is_vowel(phones[i])) continue;
    if (word_vowels < 3) last_vowels[word_vowels] = phones[i];
    ++word_vowels;
  }
  for (int k = 0; k < 3; ++k) {
    if (is_stressed_vowel(last_vowels[k])) {
      *position = kStressLast + k;
      return;
    }
  }
  if (calls_for_penultimate(final_phone) && word_vowels != 1) *position = kStressPenultimate;
}

}  // namespace

void sierr_place_stress(SierrAnalysis& a) {
  CodeList<kPhonesMax>& phones = a.phones;
  a.stress.clear();
  a.vowel_counts.clear();
  int first = 0;
  int32_t positions[kWordsMax];
  int starts[kWordsMax];
  int words = 0;
  for (int i = 0; i < phones.n; ++i) {
    if (!is_prosodic_marker(phones[i]) || words >= kWordsMax - 1) continue;
    int vowels = 0;
    stress_of_word(phones, first, i, &positions[words], &vowels);
    a.stress.push(positions[words]);
    a.vowel_counts.push(vowels);
    starts[words++] = first;
    first = i + 1;
  }
  for (int i = 0; i < phones.n; ++i) phones[i] = unstressed(phones[i]);
  for (int w = 0; w < words; ++w) {
    // The vowel at the stress position counted from the word's marker.
    int wanted = positions[w] - kStressLast + 1;
    int end = starts[w];
    while (end < phones.n && !is_prosodic_marker(phones[end])) ++end;
    for (int i = end - 1; i >= starts[w]; --i) {
      if (is_vowel(phones[i]) && --wanted == 0) {
        phones[i] = stressed(phones[i]);
        break;
      }
    }
  }
}

void sierr_insert_exceptions(SierrAnalysis& a) {
  // The letter-rule output is done with: it holds the result.
  int32_t* result = a.letters.v;
  int n = 0;
  int next = 0;  // position in the given codes
  auto put = [&](int32_t c) {
    if (n < kPhonesMax - 1) {
      result[n++] = c;
    } else {
      a.truncated = true;
    }
  };
  const CodeList<kExceptionMax>& given = a.exceptions;
  for (int i = 0; i < a.phones.n; ++i) {
    const int32_t c = a.phones[i];
    if (c == kGivenEnd) continue;
    if (c != kGivenBegin) {
      put(c);
      continue;
    }
    // The next given stretch, between its 2011 and 2012.
    while (next < given.n && given[next] != kGivenBegin) ++next;
    if (next >= given.n) continue;  // none left: the rule phones stay
    int stretch_end = next + 1;
    while (stretch_end < given.n && given[stretch_end] != kGivenEnd) ++stretch_end;
    // The rule phones of the stretch are replaced; markers in it are kept.
    int j = i + 1;
    for (; j < a.phones.n && a.phones[j] != kGivenEnd && a.phones[j] != kGivenBegin; ++j) {}
    for (int k = next + 1; k < stretch_end; ++k) put(given[k]);
    for (int k = i + 1; k < j; ++k) {
      if (is_prosodic_marker(a.phones[k])) put(a.phones[k]);
    }
    next = stretch_end;
    i = j < a.phones.n && a.phones[j] == kGivenEnd ? j : j - 1;
  }
  a.phones.clear();
  for (int k = 0; k < n; ++k) a.phones.push(result[k]);
  a.letters.clear();
}

void sierr_transcribe(SierrAnalysis& a) {
  bool full = false;
  a.letters.end_at(sierr_apply_rules(a.merged.v, a.letters.v, CodeList<kPhonesMax>::kCapacity, sierr_letter_rules, &full));
  if (full) a.truncated = true;
  a.phones.end_at(sierr_apply_rules(a.letters.v, a.phones.v, CodeList<kPhonesMax>::kCapacity, sierr_phone_rules, &full));
  if (full) a.truncated = true;
  sierr_place_stress(a);
  sierr_insert_exceptions(a);
}

}  // namespace sierr

// Polish syllable and stress assembly.
#include "vistrel/pphon/php_syllables.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "vistrel/pphon/php_codes.h"
#include "vistrel/pphon/php_transcribe.h"

namespace {

using namespace php;
using Codes = std::basic_string<unsigned char>;

constexpr int kCutLength = 682;  // a scratch that overflows keeps this much

bool is_blank(unsigned char c) { return c == ' '; }
bool is_word_end(unsigned char c) { return c == ' ' || std::strchr("!,-.:;?", c) != nullptr; }
bool is_mark(unsigned char c) { return c == kStress || c == kStressLast; }

void say(SycProcess* engine, const char* text) {
  if (engine != nullptr) SycMsg(engine, SYC_LVL_TRACE, "%s", text);
}

// The code at i, or a blank past the end.
unsigned char at(const Codes& t, size_t i) { return i < t.size() ? t[i] : ' '; }

// Where the syllable after the vowel at v ends: the boundary, or npos when
// the word ends first (*word_end then holds its blank).
size_t boundary_after(const Codes& t, size_t v, const unsigned char* cls, size_t* word_end) {
  std::vector<size_t> consonants;
  for (size_t j = v + 1;; ++j) {
    const unsigned char c = at(t, j);
    if (is_blank(c)) {
      *word_end = j;
      return std::string::npos;
    }
    if (is_mark(c)) continue;
    if (cls[c] == kVowel) {
      const size_t vowel = is_mark(t[j - 1]) ? j - 1 : j;
      const size_t k = consonants.size();
      if (k == 0) return vowel;
      if (k == 1) return consonants[0];
      for (size_t i = 1; i < k && i < 5; ++i) {
        if (cls[t[consonants[i]]] == kStop) return consonants[i];
      }
      if (k <= 3) return consonants[1];
      return k == 4 ? consonants[2] : vowel;
    }
    consonants.push_back(j);
    if (consonants.size() == 6) {
      // Five consonants and a sixth: a stop among the second to the fifth
      // with a vowel after it before the blank, else the sixth position.
      for (size_t i = 1; i < 5; ++i) {
        if (cls[t[consonants[i]]] != kStop) continue;
        for (size_t w = consonants[i] + 1; w < t.size() && !is_blank(t[w]); ++w) {
          if (cls[t[w]] == kVowel) return consonants[i];
        }
      }
      return consonants[5];
    }
  }
}

Codes split(const Codes& t, const unsigned char* cls) {
  Codes r;
  size_t s = 0;
  while (s < t.size()) {
    size_t v = s;
    while (v < t.size() && !is_blank(t[v]) && cls[t[v]] != kVowel) ++v;
    if (v >= t.size() || is_blank(t[v])) {
      r.append(t, s, v < t.size() ? v - s + 1 : std::string::npos);
      return r;
    }
    size_t word_end = 0;
    size_t b = boundary_after(t, v, cls, &word_end);
    if (b == std::string::npos) {
      r.append(t, s, word_end - s);
      r.push_back(kSyllableEnd);
      r.push_back(' ');
      return r;
    }
    r.append(t, s, b - s);
    r.push_back(kSyllableEnd);
    s = b;
  }
  return r;
}

// Appends a word's scratch, split, to the output.
void flush_word(SycProcess* engine, Codes& scratch, const unsigned char* cls, unsigned char* out, int* length,
                const char* overflow) {
  if (scratch.empty()) return;
  Codes word = split(scratch, cls);
  if (word.size() > PHP_BUFFER) {
    word.resize(PHP_BUFFER);
    say(engine, "\tLength overflow ! \t");
    say(engine, overflow);
  }
  for (unsigned char c : word) {
    if (*length < PHP_BUFFER) out[(*length)++] = c;
  }
  scratch.clear();
}

int vowels_to_word_end(const unsigned char* codes, int from, int count, const unsigned char* cls) {
  int n = 0;
  for (int j = from; j < count && !is_word_end(codes[j]); ++j) n += cls[codes[j]] == kVowel ? 1 : 0;
  return n;
}

int stress_of_word(const unsigned char* codes, int from, int count) {
  int state = 0;
  for (int j = from; j < count && !is_word_end(codes[j]); ++j) {
    if (codes[j] == kStress) state = 2;
    if (codes[j] == kStressLast) state = 1;
  }
  return state;
}

// The first code of the next word after the blank at i (past a chunk class
// and its blank, and past a stress mark).
size_t next_word_code(const unsigned char* in, int length, size_t blank, const char* classes) {
  size_t at = blank + 1;
  if (at < static_cast<size_t>(length) && std::strchr(classes, in[at]) != nullptr && in[at] != 0) at += 2;
  if (at < static_cast<size_t>(length) && is_mark(in[at])) ++at;
  return at;
}

bool matches(const unsigned char* in, int length, size_t at, std::initializer_list<unsigned char> codes) {
  for (unsigned char c : codes) {
    if (at >= static_cast<size_t>(length) || in[at] != c) return false;
    ++at;
  }
  return true;
}

// The voiced partner of a voiceless obstruent (0 for every other code).
unsigned char voiced_partner(unsigned char c) {
  switch (c) {
    case kP: return kB;
    case kT: return kD;
    case kK: return kG;
    case kKj: return kGj;
    case kF: return kV;
    case kS: return kZ;
    case kSh: return kZh;
    case kSj: return kZj;
    case kTs: return kDz;
    case kTS: return kDZ;
    case kTsj: return kDzj;
    default: return 0;
  }
}

// The voiced obstruents that voice the end of the word before them; not
// w (v), which takes the voicing of what stands before it instead.
bool voices_what_precedes(unsigned char c) {
  return c == kB || c == kD || c == kG || c == kGj || c == kZ || c == kZh || c == kZj || c == kDz || c == kDZ ||
         c == kDzj;
}

// When the code at last ends its word and the next word begins with a
// voiced obstruent, the voiceless obstruents that end the word are voiced
// ("jest" before "zamknieta", "az" before "do"), in the input and in the
// output written so far.
void voice_word_end(unsigned char* out, unsigned char* in, int length, size_t last) {
  if (voiced_partner(in[last]) == 0) return;
  const size_t blank = last + 1 < static_cast<size_t>(length) && in[last + 1] == kSyllableEnd ? last + 2 : last + 1;
  if (blank >= static_cast<size_t>(length) || !is_blank(in[blank])) return;
  const size_t next = next_word_code(in, length, blank, "@$%&^+");
  if (next >= static_cast<size_t>(length) || !voices_what_precedes(in[next])) return;
  for (size_t j = last + 1; j-- > 0;) {
    if (in[j] == kSyllableEnd) continue;
    const unsigned char voiced = voiced_partner(in[j]);
    if (voiced == 0) break;
    in[j] = voiced;
    out[j] = voiced;
  }
}

// The nasal part of a nasal vowel before a stop or affricate of its word
// takes the stop's place: m before p b, n before t d ts dz tS dZ, n' before
// Ts Dz (zab, reka, piatek); before k g and the fricatives it stays N.
unsigned char nasal_before(unsigned char next) {
  switch (next) {
    case kP: case kB: return kM;
    case kT: case kD: case kTs: case kDz: case kTS: case kDZ: return kN;
    case kTsj: case kDzj: return kNj;
    default: return kNasal;
  }
}

// The code after position i within its word, past a syllable end mark (0
// at the word's end).
unsigned char next_in_word(const unsigned char* in, int length, size_t i) {
  size_t j = i + 1;
  if (j < static_cast<size_t>(length) && in[j] == kSyllableEnd) ++j;
  return j < static_cast<size_t>(length) && !is_blank(in[j]) ? in[j] : 0;
}

}  // namespace

int php_split_syllables(unsigned char* scratch, int length, const unsigned char* phoneme_class) {
  Codes word = split(Codes(scratch, scratch + length), phoneme_class);
  if (word.size() > PHP_BUFFER) word.resize(PHP_BUFFER);
  std::memcpy(scratch, word.data(), word.size());
  return static_cast<int>(word.size());
}

int php_syllabification(SycProcess* engine, unsigned char* out, unsigned char*, const unsigned char* codes,
                        int code_count, const unsigned char* cls) {
  int length = 0;
  Codes scratch;
  int stress = 0;
  unsigned char previous = ' ';
  const auto add = [&](unsigned char c, const char* message) {
    if (scratch.size() < PHP_BUFFER) {
      scratch.push_back(c);
      return;
    }
    say(engine, "\tLength overflow ! \t");
    say(engine, message);
  };
  for (int i = 0; i < code_count; ++i) {
    const unsigned char c = codes[i];
    if (is_blank(previous) && !is_word_end(c)) {
      flush_word(engine, scratch, cls, out, &length, "php_syllabification has generated too many pause marks ! (1.) \n");
      stress = stress_of_word(codes, i, code_count);
    }
    previous = c;
    if (cls[c] != kVowel) {
      if (scratch.size() > PHP_BUFFER - 1) {
        scratch.resize(kCutLength);
        say(engine, "\tLength overflow \t");
        say(engine, "when trying to add a non-vowel phoneme ! \n");
        say(engine, "Emptying the end of the buffer ! (8.) \n");
        break;
      }
      scratch.push_back(c);
      continue;
    }
    if (stress != 0) {
      add(c, "Trying too add a vowel ! (2.) \n");
      continue;
    }
    const int vowels = vowels_to_word_end(codes, i, code_count, cls);
    if (vowels == 2) {
      add(kStress, "Trying too add a stress - the one before last syllable ! (3.) \n");
      add(c, "Trying too add a stress - the one before last syllable ! (4.) \n");
      stress = 2;
    } else if (vowels == 1) {
      add(kStressLast, "Trying too add a stress - the last syllable ! (5.) \n");
      add(c, "Trying too add a stress - the last syllable ! (6.) \n");
      stress = 1;
    } else {
      add(c, "Trying to add current phoneme ! (7.) \n");
    }
  }
  if (scratch.size() > PHP_BUFFER) {
    scratch.resize(PHP_BUFFER);
    say(engine, "\tLength overflow ! \t");
    say(engine, "Bad size after processing ! (9.) \n");
  }
  flush_word(engine, scratch, cls, out, &length, "Bad size after processing ! (9.) \n");
  return length;
}

int php_cross_word_rules(unsigned char* out, unsigned char* in, int length, const unsigned char* voicing) {
  for (int i = 0; i < length; ++i) {
    const unsigned char p = i > 0 ? in[i - 1] : ' ';
    unsigned char c = in[i];
    const size_t ui = static_cast<size_t>(i);
    // A one-consonant word agrees in voicing with the next word.
    if (is_blank(p) && !is_blank(c) && i + 1 < length && is_blank(in[i + 1]) && (c == kS || c == kF)) {
      const size_t next = next_word_code(in, length, ui + 1, "@$%&^+");
      if (next < static_cast<size_t>(length) && voicing[in[next]] == kVoiced) c = c == kS ? kZ : kV;
    }
    // g' and k' before j.
    if (c == kGj || c == kKj) {
      const size_t after = i + 1 < length && in[i + 1] == kSyllableEnd ? ui + 2 : ui + 1;
      if (after < static_cast<size_t>(length) && in[after] == kJ) c = c == kGj ? kG : kK;
    }
    // k before a word that begins with i.
    if (c == kK) {
      const size_t blank = i + 1 < length && in[i + 1] == kSyllableEnd ? ui + 2 : ui + 1;
      if (blank < static_cast<size_t>(length) && is_blank(in[blank])) {
        const size_t next = next_word_code(in, length, blank, "@$%&+^");
        if (next < static_cast<size_t>(length) && in[next] == kI) c = kKj;
      }
    }
    if (c == kNasal) c = nasal_before(next_in_word(in, length, ui));
    // A voiceless obstruent before a voiced one of its word is voiced
    // (takze).
    if (voiced_partner(c) != 0 && voices_what_precedes(next_in_word(in, length, ui))) c = voiced_partner(c);
    in[i] = c;
    out[i] = c;
    voice_word_end(out, in, length, ui);
    // The stress of -liśmy, -liście, -łyśmy, -łyście, -liby, -łyby moves
    // to the syllable before the ending.
    const size_t q = ui + 3;
    if (c != 0 && std::strchr("ieaouI", c) != nullptr && i + 2 < length && in[i + 1] == kSyllableEnd &&
        (in[i + 2] == kL || in[i + 2] == kW)) {
      const bool marked_ending = q + 1 < static_cast<size_t>(length) && in[q] == kStress &&
                                 (in[q + 1] == kI || in[q + 1] == kY) &&
                                 (matches(in, length, q + 2, {kSj, kSyllableEnd, kM, kY}) ||
                                  matches(in, length, q + 2, {kSj, kSyllableEnd, kTsj, kE}) ||
                                  matches(in, length, q + 2, {kSyllableEnd, kB, kY}));
      const bool marked_by = !marked_ending && q < static_cast<size_t>(length) && (in[q] == kI || in[q] == kY) &&
                             matches(in, length, q + 1, {kSyllableEnd, kB, kStress, kY, kSj, kSyllableEnd}) &&
                             (matches(in, length, q + 7, {kM, kY}) || matches(in, length, q + 7, {kTsj, kE}));
      if (marked_ending) {
        // c = l * i  becomes  * c = l i
        std::memmove(in + i + 1, in + i, 3);
        in[i] = kStress;
      } else if (marked_by) {
        // c = l i = b * I  becomes  * c = l i = b I
        std::memmove(in + i + 1, in + i, 6);
        in[i] = kStress;
      }
    }
    out[i] = in[i];
  }
  return length;
}

int php_to_notation(char* out, const unsigned char* codes, int count) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char c = codes[i];
    const char* pair = nullptr;
    for (const PairNotation& p : kPairNotations) {
      if (p.code == c) pair = p.notation;
    }
    if (pair != nullptr) {
      out[n++] = pair[0];
      out[n++] = pair[1];
    } else if (c != 0 && std::strchr(kMarkCharacters, c) != nullptr) {
      out[n++] = static_cast<char>(c);
    } else {
      out[n++] = static_cast<char>(c);
      out[n++] = ' ';
    }
  }
  out[n] = '\0';
  return n;
}

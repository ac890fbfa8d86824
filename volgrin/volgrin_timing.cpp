// The allophones of a word made ready to send: each gets its two-character
// phoneme code, its duration from the duration table scaled by its
// context, its energy, and absolute pitch values from the percentage
// targets, with glides through voiced consonants and plateaus after
// accents. Real arithmetic throughout; trunc is truncation toward zero.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_stage_texts.h"
#include "volgrin/volgrin_stages.h"
#include "volgrin/volgrin_strings.h"

namespace {

// cp866 capitals and the small letters of the voiced Х Ц Ч Щ.
constexpr uint8_t kCh = 0x97, kSc = 0x99, kJ = 0x89, kR = 0x90, kU = 0x93, kI = 0x88;
constexpr uint8_t kHv = 0xE5, kCv = 0xE6, kChv = 0xE7, kScv = 0xE9;

// The code of an allophone letter ("" for none).
const char* letter_code(uint8_t c) {
  // A voiced small letter shares the code of its voiceless partner; volgrin_allophone_codes tells
  // them apart by capitals where the letter stands alone in its entry.
  switch (c) {
    case 0x81: return "b";
    case 0x82: return "v";
    case 0x83: return "g";
    case 0x84: return "d";
    case 0x87: return "z";
    case 0x89: return "j";
    case 0x8A: return "k";
    case 0x8B: return "l";
    case 0x8C: return "m";
    case 0x8D: return "n";
    case 0x8F: return "p";
    case 0x90: return "r";
    case 0x91: return "s";
    case 0x92: return "t";
    case 0x94: return "f";
    case 0x96:
    case kCv: return "c";
    case 0x86: return "zh";
    case 0x98: return "sh";
    case kCh:
    case kChv: return "ch";
    case kSc:
    case kScv: return "sc";
    case 0x95:
    case kHv: return "x";
    case 0x80:
    case 0x9F: return "a";
    case 0x85:
    case 0x9D: return "e";
    case 0x88: return "i";
    case 0x8E: return "o";
    case 0x93:
    case 0x9E: return "u";
    case 0x9B: return "y";
    default: return "";
  }
}

// strchr would match the set's own terminator for a NUL, so 0 is excluded first.
bool in_set(uint8_t c, const char* set) { return c != 0 && std::strchr(set, static_cast<char>(c)) != nullptr; }

// One allophone of Allo: its entry and place.
struct Phone {
  // A blank letter marks a phone that does not exist; the tests below rely on it at the edges of
  // the word.
  char letter = ' ';
  uint32_t info = 0;
  char code[2] = {};
};

// Copies one allophone out of Allo. Any place outside the entries or past the last letter gives
// the blank phone, so callers need no range checks of their own.
Phone phone_at(const Canal* canal, int e, int k) {
  Phone p;
  if (e < 0 || e >= canal->AlloCount) return p;
  const VolgrinAllo& a = canal->Allo[e];
  if (k < 0 || k >= VOLGRIN_ALLO_PHONES || a.Letters[k] == '\0') return p;
  p.letter = a.Letters[k];
  p.info = a.Info[k];
  p.code[0] = a.Code[k][0];
  p.code[1] = a.Code[k][1];
  return p;
}

int phones_in(const VolgrinAllo& a) { return static_cast<int>(strnlen(a.Letters, VOLGRIN_ALLO_PHONES)); }

// The allophone `steps` places from (e, k), across entries (negative:
// back); a blank one where there is none.
Phone neighbour(const Canal* canal, int e, int k, int steps) {
  // Each step moves one phone and passes over entries without letters. From the first phone of
  // entry 1, one step back lands on the last phone of entry 0.
  while (steps != 0) {
    if (steps > 0) {
      ++k;
      while (e < canal->AlloCount && k >= phones_in(canal->Allo[e])) ++e, k = 0;
      if (e >= canal->AlloCount) return Phone{};
      --steps;
    } else {
      --k;
      while (e >= 0 && k < 0) {
        --e;
        if (e >= 0) k = phones_in(canal->Allo[e]) - 1;
      }
      if (e < 0) return Phone{};
      ++steps;
    }
  }
  return phone_at(canal, e, k);
}

bool is_vowel_phone(const Phone& p) { return (p.info & VOLGRIN_A_VOWEL) != 0; }
// The blank phone has no vowel bit either, so without the letter test a word edge would count as a
// consonant.
bool is_consonant_phone(const Phone& p) { return p.letter != ' ' && !is_vowel_phone(p); }
bool is_stressed(uint32_t info) { return (info & VOLGRIN_A_STRESS) != 0; }
int distance_of(uint32_t info) {
  // Bits 4 to 7 hold a signed four-bit distance, negative before the stress: 0xE reads as 14 and
  // becomes -2.
  const int d = static_cast<int>((info >> 4) & 0xF);
  return d >= 8 ? d - 16 : d;
}

// Without a parameter table each factor is 1, which leaves durations and energies unscaled.
float param(const Canal* canal, int n) { return canal->ProsoPar != nullptr ? canal->ProsoPar[n] : 1.0f; }
bool flag(const Canal* canal, int n) { return canal->Globals != nullptr && canal->Globals->DurFlags[n] != 0; }
int32_t start_pitch(const Canal* canal) {
  return canal->Globals != nullptr ? std::max<int32_t>(1, canal->Globals->StartPitch) : 83;
}

int32_t absolute(const Canal* canal, int32_t percent) {
  const double sp = start_pitch(canal);
  // Percentages are offsets from the start pitch: 20 percent of 83 gives 99.6, cut to 99, and 0
  // percent gives 83 itself.
  return static_cast<int32_t>(std::trunc(percent / 100.0 * sp + sp));
}

// The current word without marks, small letters.
void word_text(const Canal* canal, char* out, size_t size) {
  char bare[VOLGRIN_WORD];
  volgrin_bare_word(volgrin_word(canal, canal->CurPar), bare, sizeof bare);
  volgrin_lower_copy(out, bare, size);
}

// Builds a vowel's code from its letter and a digit for its reduction. It reads the phone before
// it from PrevInfo, so the caller must record each phone before going on to the next.
void vowel_code(Canal* canal, VolgrinAllo& a, int k) {
  const auto c = static_cast<uint8_t>(a.Letters[k]);
  const uint32_t info = a.Info[k];
  const char* code = letter_code(c);
  char first = code[0];
  const bool upper = in_set(c, "\x93\x8E\x85\x80") && (canal->PrevInfo & VOLGRIN_A_SOFT) != 0;
  if (upper) first = static_cast<char>(first - 'a' + 'A');
  int d = std::abs(distance_of(info));
  // A stressed vowel takes digit 0 whatever distance is stored.
  if ((info & VOLGRIN_A_STRESS) == VOLGRIN_A_SECONDARY || is_stressed(info)) d = 0;
  if (d == 2) d = 3;
  if (c == 0x93) {
    // The steps depend on each other: an unstressed 0x93 at distance 2 has become 3 by now, then
    // ends as "u1" after a hard phone and as "U4" after a soft one.
    if (!upper && d >= 2) d = 1;
    if (upper && d != 0) d = 4;
  }
  if (c == 0x85 && d == 1) d = 4;
  if (c == 0x8E && d > 1) d = 1;
  a.Code[k][0] = first;
  a.Code[k][1] = static_cast<char>('0' + std::min(d, 9));
}

}  // namespace

// Gives each phone of the word its code, which volgrin_allophone_timing later uses to look up
// durations. The Prev fields outlive the call, so the first vowel of the next word sees the last
// phone of this one.
void volgrin_allophone_codes(Canal* canal) {
  for (int e = 0; e < canal->AlloCount; ++e) {
    VolgrinAllo& a = canal->Allo[e];
    const int n = phones_in(a);
    for (int k = 0; k < n; ++k) {
      const auto c = static_cast<uint8_t>(a.Letters[k]);
      if ((a.Info[k] & VOLGRIN_A_VOWEL) != 0) {
        vowel_code(canal, a, k);
      } else {
        const char* code = letter_code(c);
        a.Code[k][0] = code[0];
        // An empty code has no second byte to read, hence the test on the first.
        a.Code[k][1] = code[0] != '\0' ? code[1] : '\0';
        // A voiced small letter alone in its entry gets capitals, 0xE7 becoming "CH"; in a merged
        // pair the code stays small.
        if (n == 1 && in_set(c, "\xE5\xE6\xE7\xE9")) {
          a.Code[k][0] = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
          if (code[1] != '\0') a.Code[k][1] = static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])));
          // The break skips the common recording below, so the previous phone is recorded here as
          // well.
          canal->PrevLetter = a.Letters[k];
          canal->PrevInfo = a.Info[k];
          canal->PrevCode[0] = a.Code[k][0];
          canal->PrevCode[1] = a.Code[k][1];
          break;
        }
        // The apostrophe takes the second place of the code, "b" becoming "b'". The letters
        // excluded are soft by nature, and in "ch" or "sc" the mark would overwrite the second
        // letter.
        if ((a.Info[k] & VOLGRIN_A_SOFT) != 0 && !in_set(c, "\x97\x99\x89\xE7\xE9")) a.Code[k][1] = '\'';
      }
      canal->PrevLetter = a.Letters[k];
      canal->PrevInfo = a.Info[k];
      canal->PrevCode[0] = a.Code[k][0];
      canal->PrevCode[1] = a.Code[k][1];
    }
  }
  // A pause cuts the link between words: with the previous phone blanked, the next word's first
  // vowel is not treated as following a soft one.
  if (canal->CurPar >= 0 && canal->CurPar < static_cast<int>(canal->WordPause.size()) &&
      volgrin_pause(canal, canal->CurPar)[0] != '\0') {
    canal->PrevLetter = ' ';
    canal->PrevInfo = 0;
    canal->PrevCode[0] = canal->PrevCode[1] = '\0';
  }
}

// Searches the duration table in order; the first entry whose bytes 0 and 1 equal the code wins.
// An unknown code is reported and gets 0, which stays 0 through all later factors. The text serves
// the message alone.
int32_t volgrin_allophone_duration(Canal* canal, const char* code, const char* text) {
  for (int i = 0; canal->DurTable != nullptr && i < canal->DurCount; ++i) {
    const uint8_t* entry = canal->DurTable + static_cast<size_t>(i) * VOLGRIN_DUR_ENTRY;
    if (entry[0] == static_cast<uint8_t>(code[0]) && entry[1] == static_cast<uint8_t>(code[1])) {
      // The duration is a little-endian 32-bit value, put together byte by byte so that neither
      // alignment nor the machine's byte order matters.
      return static_cast<int32_t>(static_cast<uint32_t>(entry[4]) | static_cast<uint32_t>(entry[5]) << 8 |
                                  static_cast<uint32_t>(entry[6]) << 16 | static_cast<uint32_t>(entry[7]) << 24);
    }
  }
  char shown[2 * VOLGRIN_WORD];
  volgrin_display_text(text, shown, sizeof shown);
  SycMsg(canal->Engine, SYC_LVL_ATTENTION, "Allophon [%c%c] is't found in %s\n", code[0] != '\0' ? code[0] : ' ',
         code[1] != '\0' ? code[1] : ' ', shown);
  return 0;
}

// Finds the first non-zero pitch percentage from an entry on, and counts the phones passed, the
// target included. The entries searched must not have been timed yet, because timing replaces
// percentages with absolute pitches.
int32_t volgrin_next_target(const Canal* canal, int entry, int* count) {
  int passed = 0;
  for (int e = std::max(entry, 0); e < canal->AlloCount; ++e) {
    const VolgrinAllo& a = canal->Allo[e];
    for (int k = 0; k < phones_in(a); ++k) {
      ++passed;
      if (a.Pitch[k][0] != 0) {
        *count = passed;
        return absolute(canal, a.Pitch[k][0]);
      }
    }
  }
  *count = passed;
  return start_pitch(canal);
}

// Works in two passes: the first finds the energy of the stressed entry, the second fills
// duration, energy and pitch phone by phone. Codes must be set before the call, and the
// percentages in Duration and Pitch are overwritten, so a word can be timed once only.
void volgrin_allophone_timing(Canal* canal) {
  const int n = canal->AlloCount;
  bool accented = false;
  int32_t de = 0;
  for (int e = 0; e < n; ++e) {
    for (int k = 0; k < phones_in(canal->Allo[e]); ++k) {
      if (is_stressed(canal->Allo[e].Info[k])) {
        accented = true;
        // No break here: with several stressed phones the last one sets the energy.
        de = canal->Allo[e].Energy[0];
      }
    }
  }
  const int half = n / 2;
  const double p7 = param(canal, 7), p12 = param(canal, 12), p17 = param(canal, 17);
  // The factor f runs from p7 over p12 in the middle to p17. With 7 entries and values 1.3, 1.0
  // and 1.6 it takes 1.3, 1.2, 1.1, 1.0, 1.2, 1.4, 1.6. A half of 0 must not be divided by.
  const double s1 = half != 0 ? (p12 - p7) / half : 0.0;
  const double s2 = half != 0 ? (p17 - p12) / half : 0.0;
  double f = p7;
  bool vowel_met = false;
  // Pitches carried along the word, 0 meaning none: glide leads voiced consonants from an accented
  // vowel toward the next target, plateau holds later unstressed vowels level.
  int32_t glide = 0;
  int32_t plateau = 0;
  const int tune = canal->CurPar >= 0 && canal->CurPar < static_cast<int>(canal->WordTune.size())
                       ? canal->WordTune[static_cast<size_t>(canal->CurPar)]
                       : 0;
  char text[VOLGRIN_WORD];
  word_text(canal, text, sizeof text);
  const VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(canal->CurPar)];
  const bool interjection = std::strcmp(info.Punct, " ") != 0 && volgrin_contains(volgrin_interjections[0], text) &&
                            (canal->CurPar != canal->WordCount || canal->CurPar == 1);
  for (int e = 0; e < n; ++e) {
    VolgrinAllo& a = canal->Allo[e];
    for (int k = 0; k < phones_in(a); ++k) {
      const auto c = static_cast<uint8_t>(a.Letters[k]);
      const Phone prev1 = neighbour(canal, e, k, -1), prev2 = neighbour(canal, e, k, -2);
      const Phone next1 = neighbour(canal, e, k, 1), next2 = neighbour(canal, e, k, 2);
      const char code[2] = {a.Code[k][0], a.Code[k][1]};
      if ((a.Info[k] & VOLGRIN_A_VOWEL) == 0) {
        // 0x90 is listed with the sonorants but taken out by the last test, so it gets the -2 of
        // the remaining consonants.
        if ((in_set(c, "\x81\x84\x83\x82\x86\x87\x89\xE7\xE6\xE9\xE5") || in_set(c, "\x8D\x8C\x90\x8B")) && c != kR) {
          if (glide == 0) {
            a.Pitch[k][0] = -1;
          } else {
            int count = 0;
            const int32_t t = volgrin_next_target(canal, e + 1, &count);
            // One equal step toward the target: from 120 to a target of 100 with count 1, the step
            // is 20 / 2 and the pitch 110. The next consonant continues from there.
            glide -= static_cast<int32_t>(std::trunc(static_cast<double>(glide - t) / (count + 1)));
            a.Pitch[k][0] = glide;
          }
        } else {
          a.Pitch[k][0] = -2, a.Pitch[k][1] = 0, a.Pitch[k][2] = 0;
        }
        double d = volgrin_allophone_duration(canal, code, "2");
        if (flag(canal, 6)) {
          if (flag(canal, 1) && n > 5) d *= f;
          if (flag(canal, 4) && n > 5) d *= param(canal, 15);
          if (flag(canal, 3) && (is_consonant_phone(prev1) || is_consonant_phone(next1))) d *= param(canal, 14);
          if (flag(canal, 3) && (a.Info[k] & VOLGRIN_A_MERGED) != 0) d *= param(canal, 18);
          if (static_cast<uint8_t>(prev1.letter) == kR || static_cast<uint8_t>(next1.letter) == kR) {
            d *= param(canal, 22);
          }
          if (accented && vowel_met && static_cast<uint8_t>(prev1.letter) == kU && c == kJ &&
              static_cast<uint8_t>(next1.letter) == kU) {
            d *= param(canal, 26);
          }
        }
        a.Duration[k] = static_cast<int32_t>(std::trunc(d));
        continue;
      }
      const bool stressed = is_stressed(a.Info[k]);
      const int dist = std::abs(distance_of(a.Info[k]));
      double d = 0;
      if (stressed) {
        // Until it is overwritten below, Duration holds the accent percentage stored by the
        // transcription: a table value of 80 with 25 gives 100.
        const double level = a.Duration[k];
        const double t = volgrin_allophone_duration(canal, code, text);
        d = std::trunc(t + t / 100.0 * level);
        vowel_met = true;
        if ((a.Info[k] & VOLGRIN_A_STRESS) == VOLGRIN_A_SECONDARY) d *= param(canal, 21);
        if (interjection) d *= 2.5;
      } else {
        d = volgrin_allophone_duration(canal, code, text);
      }
      double energy = stressed ? de : dist == 1 ? de * param(canal, 2) : de * param(canal, 4);
      if (flag(canal, 5)) {
        if (!stressed && flag(canal, 0)) d *= dist == 1 ? param(canal, 11) : param(canal, 16);
        if (flag(canal, 1) && n > 5) d *= f;
        if (flag(canal, 2) && is_consonant_phone(prev1) && !in_set(static_cast<uint8_t>(prev1.letter), "\x8D\x8C\x8B\x90")) {
          d *= param(canal, 13);
        }
        if (flag(canal, 4) && n > 5) d *= param(canal, 15);
        if (accented && vowel_met) {
          const auto p1 = static_cast<uint8_t>(prev1.letter), p2 = static_cast<uint8_t>(prev2.letter);
          const auto n1 = static_cast<uint8_t>(next1.letter), n2 = static_cast<uint8_t>(next2.letter);
          if (p1 == kJ && c == kI) d *= param(canal, 23);
          // Together with factor 26 for the consonant above, 25 and 27 cover the two vowels of a
          // 0x93 0x89 0x93 run from the stressed vowel on.
          if (c == kU && n1 == kJ && n2 == kU) d *= param(canal, 25);
          if (p2 == kU && p1 == kJ && c == kU) d *= param(canal, 27);
        }
      }
      int32_t* p = a.Pitch[k];
      // Equal steps between the three targets, such as 10, 20, 30, make a straight line, which is
      // reduced to its end value 30. Otherwise three pitches stay and the stored duration is a
      // third.
      const bool flat = stressed && (p[1] - p[0]) == (p[2] - p[1]);
      if (stressed) {
        if (flat) p[0] = p[2];
        else d /= 3.0;
      }
      a.Energy[k] = static_cast<int8_t>(std::clamp<double>(std::trunc(energy + 0.5), -128, 127));
      a.Duration[k] = static_cast<int32_t>(std::trunc(d));
      for (int i = 0; i < 3; ++i) p[i] = absolute(canal, p[i]);
      // Cleared after the conversion, since a percentage of 0 would turn into the start pitch
      // instead of meaning no value.
      if (!stressed || flat) p[1] = p[2] = 0;
      if (!stressed) {
        if (plateau != 0) p[0] = plateau;
        glide = 0;
      } else if (tune == 12 || tune == 7) {
        glide = p[2];
      } else if (tune == 13 || tune == 4 || tune == 8) {
        // A straight contour has its last pitch cleared by now and keeps its value in the first.
        plateau = p[2] != 0 ? p[2] : p[0];
      }
    }
    // The factor advances once for each entry, so the two phones of a merged pair share it.
    if (e < half) {
      f += s1;
    } else {
      f += s2;
    }
  }
}

// The integer codes of the Spanish analysis: letters and punctuation
// (1-255, code page 437), word and group brackets, word classes, phones,
// phrasing codes, syllable counts, prosodic positions, stress positions,
// proposition types and the annotation markup of the output buffer.
#pragma once

#include <cstdint>

namespace sierr {

// Stream structure.
inline constexpr int32_t kEllipsis = 2000;
inline constexpr int32_t kWordBegin = 2002;
inline constexpr int32_t kWordEnd = 2003;
inline constexpr int32_t kQuoteOpen = 2004;
inline constexpr int32_t kQuoteClose = 2005;
inline constexpr int32_t kDashOpen = 2006;
inline constexpr int32_t kDashClose = 2007;
inline constexpr int32_t kSentenceStart = 2009;
inline constexpr int32_t kGivenBegin = 2011;
inline constexpr int32_t kGivenEnd = 2012;
inline constexpr int32_t kRuleSeparator = 3000;
inline constexpr int32_t kListEnd = 3002;

// Word classes.
inline constexpr int32_t kClassNumber = 120;  // number words, single capitals
inline constexpr int32_t kClassText = 4000;   // the lexicon gives the class
inline constexpr int32_t kClassSentenceStart = 4003;
inline constexpr int32_t kClassFullStop = 4010;
inline constexpr int32_t kClassEllipsis = 4014;
inline constexpr int32_t kClassDashOpen = 4016;
inline constexpr int32_t kClassDashClose = 4017;
inline constexpr int32_t kClassQuoteOpen = 4030;
inline constexpr int32_t kClassQuoteClose = 4031;
inline constexpr int32_t kClassProperName = 4305;
inline constexpr int32_t kClassUnstressed = 4420;
inline constexpr int32_t kClassFirst = 4000;
inline constexpr int32_t kClassLast = 4899;

// Phones.
inline constexpr int32_t kPhoneShortPause = 5000;  // "# "
inline constexpr int32_t kPhoneSilence = 5040;     // "PA"
inline constexpr int32_t kPhoneRisePause = 5041;   // "^ "
inline constexpr int32_t kPhonePunctuation = 5061;

// Phrasing, syllables, positions.
inline constexpr int32_t kPhrasingBase = 6000;
inline constexpr int32_t kSyllableBase = 7000;
inline constexpr int32_t kWordInitial = 10001;
inline constexpr int32_t kWordInternal = 10002;
inline constexpr int32_t kWordFinal = 10003;
inline constexpr int32_t kStressLast = 10101;
inline constexpr int32_t kStressPenultimate = 10102;
inline constexpr int32_t kStressAntepenultimate = 10103;
inline constexpr int32_t kPropositionBase = 15000;

// Annotation markup of the output buffer.
inline constexpr int32_t kBlockOpen = 16001;
inline constexpr int32_t kBlockClose = 16002;
inline constexpr int32_t kBlockBegin = 16003;
inline constexpr int32_t kBlockEnd = 16004;
inline constexpr int32_t kBlockSentence = 16005;
inline constexpr int32_t kBlockProposition = 16006;
inline constexpr int32_t kBlockWord = 16007;
inline constexpr int32_t kBlockProsodicWord = 16008;
inline constexpr int32_t kBlockStress = 16009;
inline constexpr int32_t kBlockNameBegin = 16010;
inline constexpr int32_t kBlockNameEnd = 16011;
inline constexpr int32_t kBlockNameText = 16012;

// Phone classes.
inline bool is_stressed_vowel(int32_t c) { return c >= 5035 && c <= 5039; }
inline bool is_unstressed_vowel(int32_t c) { return c >= 5026 && c <= 5030; }
inline bool is_vowel(int32_t c) { return is_unstressed_vowel(c) || is_stressed_vowel(c); }
inline bool is_glide(int32_t c) { return c == 5032 || c == 5033; }
inline bool is_consonant(int32_t c) { return (c >= 5001 && c <= 5025) || c == 5031 || c == 5034; }
inline bool is_voiced_consonant(int32_t c) {
  return c >= 5002 && c <= 5024 && c != 5004 && c != 5007 && c != 5011 && c != 5012 && c != 5013 && c != 5015 &&
         c != 5016;
}
inline bool is_pause_phone(int32_t c) { return c == kPhoneShortPause || c == kPhoneSilence || c == kPhoneRisePause; }
inline bool is_short_pause(int32_t c) { return c == kPhoneShortPause || c == kPhoneRisePause; }
inline bool is_sonorant(int32_t c) { return c == 5019 || c == 5020 || c == 5022 || c == 5023 || c == 5024; }
inline bool is_phone(int32_t c) { return (c >= 5000 && c <= 5041) || c == kPhonePunctuation; }
// Stressed and unstressed forms of a vowel.
inline int32_t stressed(int32_t c) { return is_unstressed_vowel(c) ? c + 9 : c; }
inline int32_t unstressed(int32_t c) { return is_stressed_vowel(c) ? c - 9 : c; }

// The two-character name of a phone in SYC_PHO items, or null (5061).
const char* phone_name(int32_t code);
// The name of a word class written into word annotations, "" for a class
// without one.
const char* class_name(int32_t code);
// The names of the proposition types (15001-15009) and of the prosodic
// word positions (10001-10003), "" otherwise.
const char* proposition_name(int32_t code);
const char* position_name(int32_t code);

}  // namespace sierr

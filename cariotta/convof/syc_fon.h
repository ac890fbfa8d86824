// bfon, the grapheme-to-phoneme conversion of Brazilian Portuguese: the
// words that bgra sends as SYC_BRZ_HLP records get their phoneme tokens,
// stress and syllables.
//
// Phoneme tokens are two-letter codes, with a leading apostrophe on a
// stressed vowel: vowels aa AA a~ ee EE e~ ii II i~ oo OO o~ uu UU u~ (the
// tilde forms nasal; upper case open or, after stress marking, stressed),
// consonants pp tt tS kk bb dd dZ gg ff vv ss zz SS ZZ mm nn n^ ll l^ rr RR
// r^. A character that no rule handles passes as a one-character token.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cariotta/common/bra_word.h"
#include "global/syc/sykimpl.h"

inline constexpr const char* BFON_DESCRIPTOR = "bfon   1.0     15/01/99 (orthographic-phonetic conversion - brazilian)";

inline constexpr int BFON_WORDS = 400;          // words converted at once
inline constexpr int BFON_OUTPUT_SIZE = 251;    // converted word and its NUL
inline constexpr int BFON_MAX_BOUNDARIES = 100;

// g2p_word's results.
enum : int { G2P_OK = 0, G2P_TRUNCATED = 2 };

// Lower-cases a word through the two 50-letter alphabets (ASCII and the
// accented capitals of ISO 8859-1).
void bfon_lower(char* word);
// Converts a lower-case word into tokens each followed by a blank (the last
// blank dropped) in out (BFON_OUTPUT_SIZE bytes): G2P_OK, or G2P_TRUNCATED
// when the tokens did not fit in 250 characters (what fitted is kept).
int g2p_word(const char* word, char* out);
// The word as the letter rules are to read it: its respelling when the
// table of words they would read wrongly holds it (a word ending in s that
// is not listed through its singular, bocas: bôcas), else the word itself.
std::string bfon_respelling(const char* word);
// Converts a lower-case word as g2p_word does, through its respelling.
int bfon_convert_word(const char* word, char* out);
// The joins across word boundaries of the converted words of a phrase: a
// final ss before a voiced sound or a vowel becomes zz, a final rr before a
// vowel r^.
void g2p_sandhi(std::vector<std::string>& converted);
// Lower-cases and converts the words of a phrase (at most BFON_WORDS) and
// joins them; true when a word was truncated.
bool transcribe_words(const std::vector<const char*>& words, std::vector<std::string>* converted);

// Stress: marks the word's stressed vowel among its tokens.
void place_stress(ptr_array* tokens);
// Marks one vowel token stressed ('AA, 'II, 'UU, or a leading apostrophe).
void mark_stress(std::string& token);
// The stress of a word without a stressed token: vowels are the token
// indexes of its vowels, in order.
void default_stress(std::vector<std::string>& tokens, const std::vector<int>& vowels);

// The sonority class of a token (1 open vowels ... 6 other sounds).
int sonority_class(const char* token);
// Cuts the word's tokens into syllables and sets its stress position.
void syllabify(bra_word* word);

// Rewrites a record's given transcription (codes written together, stress
// marks ' or *, syllable marks - or .) as blank-separated tokens: the
// syllable field with "-" between syllables, the transcription field
// without; a stress mark sets the stress byte to 1, a class 0 becomes 13.
void bfon_copy_transcription(uint8_t* record);

SycModuleDesc bfon_module_desc();

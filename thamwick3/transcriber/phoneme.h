// English letter-to-sound: the matcher that transcribes a word by the rules
// of the rule file, the syllabification and stress of its transcription,
// and the spelling of whole tokens (numbers, symbols, letter names).
//
// Phoneme text: phoneme symbols separated by blanks; "." is a syllable
// boundary, "+" and "|" are morpheme and word boundaries that are kept, a
// token that begins with "*", "~" or "-" is a stress mark ("*" main, "~"
// secondary). A transcription by the rules ends with the word's closing
// "| ", as every spelled name does.
#pragma once

#include <string>

#include "global/syc/sykimpl.h"
#include "thamwick3/transcriber/xscrules.h"

inline constexpr const char* PHONEME_SOURCE = "thamwick3/transcriber/phoneme";
inline constexpr int PHONEME_AMERICAN = 850;  // country code of American English; any other is British

// --- The matcher ---------------------------------------------------------

// Transcribes a word that begins and ends with a blank, its letters lower
// case, by the rules bound in the context, then syllabifies and stresses the
// result (tag: the word's part-of-speech tag, may be null). Writes at out,
// never past out_end (which may receive the terminating NUL), and returns
// the address of the NUL: out itself when no transcription was found. A
// character that no rule covers is reported ("can't find rule for") and
// gets no phonemes.
char* phoneme_transcribe_word(SycProcess* engine, const XscRuleContext* context, const char* word, const char* tag,
                              char* out, char* out_end);

// --- Syllables and stress -------------------------------------------------

// Puts syllable boundaries into a phoneme text (maximal onsets over the
// onset and coda tables, sonority as the last resort). The result's symbols
// are separated by single blanks; it ends with a blank when the text did.
std::string phoneme_syllabify(const XscRuleContext* context, std::string text);

// Replaces the stress marks of a syllabified text: the pattern of the tag's
// row for the word's syllable weights, else the default rule; a mark follows
// the first vowel of weight 2 or more of each stressed syllable. A text
// without syllables comes back unchanged. tag may be null.
std::string phoneme_stress(const XscRuleContext* context, std::string text, const char* tag);

// The weights of a text's non-empty syllables (cut at ".", "+" and "|"),
// one letter each: H heavy, L light, @ reduced.
std::string phoneme_weight_pattern(const XscRuleContext* context, const std::string& text);

// One row of the stress patterns: the weights and stresses ("*", "~", ".")
// of a word of that many syllables.
struct StressPattern {
  int syllables;
  const char* weights;
  const char* stresses;
};

// A tag of the index with the range [first, end) of its rows.
struct StressTagRange {
  const char* tag;
  int first;
  int end;
};

inline constexpr int STRESS_TAG_COUNT = 86;

// The built-in tables: the rows (grouped by tag) and the index of the 86
// tags sorted by byte order.
const StressPattern* stress_patterns();
int stress_pattern_count();
const StressTagRange* stress_tag_index();

// Halving search of a tag in an index sorted by byte order: its place, or
// -1 when absent.
int stress_find_tag(const char* tag, const StressTagRange* index, int count);

// --- Spelling of tokens -----------------------------------------------------

// Appends the phoneme text of a whole token at out, never past out_end
// (which may receive the NUL), always NUL-terminated, and returns the new
// end. Digits are read as a two-digit number or one by one, other symbols by
// their names, letter runs by the rules, or letter by letter when comment is
// "_CONSONANTS_", "_INITIALS_", "_ALPHANUM_" or "_UC_" (comment and tag may
// be null). The final " | " is removed, unless the text was cut at out_end:
// that end tells the caller the text was too long.
char* exsc_spell_token(SycProcess* engine, const XscRuleContext* context, const char* token, const char* comment,
                       const char* tag, int country, char* out, char* out_end);

// The helpers of exsc_spell_token: each reads from *position (and advances
// it) and appends at out within out_end; each returns the new end.
char* exsc_spell_symbol(const char** position, int country, char* out, char* out_end);
char* exsc_spell_digits(const char** position, int country, char* out, char* out_end);
char* exsc_spell_letters(const char** position, int country, char* out, char* out_end);
char* exsc_transcribe_letters(SycProcess* engine, const XscRuleContext* context, const char** position,
                              const char* tag, int country, char* out, char* out_end);

// Copies text at out until it ends or out_end is reached, then writes the
// NUL; the new end (out_end when the text was cut).
char* phoneme_append(const char* text, char* out, char* out_end);

// Appends the words of a number, or the name of a character (its low 7
// bits), in the country's form; each returns the new end.
char* phoneme_spell_number(long value, int country, char* out, char* out_end);
char* phoneme_spell_char(unsigned char byte, int country, char* out, char* out_end);

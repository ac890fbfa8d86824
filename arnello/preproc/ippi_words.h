// Italian word reading: how one word token is read, as a word folded to
// the reading alphabet of the Italian transcriber, letter by letter, or by
// a fixed reading with its transcription ("[Onu] onu ").
#pragma once

#include <cstddef>

#include "arnello/preproc/ippi_text.h"

// ippi_read_word_token modes.
inline constexpr int kIppiPlainWord = 0;      // a word of the text
inline constexpr int kIppiDottedInitials = 2;  // the letters of "A.B." without their full stops

// Appends the folded word and one blank; 1.
int ippi_fold_word(IppiText& out, const char* word);
// The word reader of the text utilities' token reading (ucs_readers.h):
// the same as ippi_fold_word.
int ippi_read_word(char* out, size_t cap, const char* word);
// The apostrophe rule, in place, on a folded word that ends in one blank:
// an inner apostrophe is dropped; a final one stays after be, ve, me, po,
// mo, to and after a consonant, and otherwise accents the vowel before it
// ("perche'" becomes "perché", "citta'" "città"). 1.
int ippi_fold_apostrophe(char* word);

// Appends the reading of a word (mode: kIppiPlainWord or
// kIppiDottedInitials) and returns its word count.
int ippi_read_word_token(IppiText& out, const char* word, int mode);

// Spells text with the letter names (letters of either case, other
// characters skipped); returns the words appended.
int ippi_spell(IppiText& out, const char* text);

// The pre-processing rule scanner's stress-accent step for a capital word
// (type 2): the word is handed over without its closing blank, which every
// rule of the step needs, so it writes nothing and returns 0.
int zzi_mark_stress(IppiText& out, const char* word, int type);

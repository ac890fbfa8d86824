// The word tables of the French tagger, in Windows-1252, written from
// their readable UTF-8 source ftag_texts.txt at build time
// (kvx_ppx_texts). Each table is sorted byte-wise on its first column
// (the build checks it) and ends with an empty row.
#pragma once

// Hyphenated form, one-word spelling.
extern const char* const ftag_compounds[44][2];
// Word, spelling: in full typography and in plain typography.
extern const char* const ftag_names_full[49][2];
extern const char* const ftag_names_plain[35][2];
// Word without its accents, the accented word (words written in capitals).
extern const char* const ftag_accents[119][2];
// First word ("word%" continues the rows of word), second, third, key.
extern const char* const ftag_break_keys[124][4];

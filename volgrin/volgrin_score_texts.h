// The word lists of the Russian context scoring, in DOS code page 866:
// written in readable UTF-8 in volgrin_score_texts.txt, which the build
// turns into these arrays (kvx_ppx_texts ... CP866).
#pragma once

// The prepositions governing each noun form 0 to 14.
extern const char* const volgrin_prep_lists[15];
// The subject pronouns of the verb forms 61 to 72.
extern const char* const volgrin_person_lists[12];
extern const char* const volgrin_than[1];

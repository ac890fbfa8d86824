// The word lists of the Russian sentence stages, in DOS code page 866:
// written in readable UTF-8 in volgrin_stage_texts.txt, which the build
// turns into these arrays (kvx_ppx_texts ... CP866).
#pragma once

extern const char* const volgrin_number_dative[1];
extern const char* const volgrin_number_genitive[1];
// The prepositions that end the search for the noun a number counts.
extern const char* const volgrin_number_stops[1];
extern const char* const volgrin_one_accusative[1];
// A year's noun: its forms by case, the forms for its abbreviation, and
// the prepositions before a year by the case they give.
extern const char* const volgrin_year_forms[5];
extern const char* const volgrin_year_words[6];
extern const char* const volgrin_year_genitive[1];
extern const char* const volgrin_year_dative[1];
extern const char* const volgrin_year_instrumental[1];
extern const char* const volgrin_year_prepositional[1];
extern const char* const volgrin_year_locative[1];
// The prepositions of time that make a number of fewer than four digits
// before г a year (в 988 г.), not grams.
extern const char* const volgrin_short_year_prepositions[1];
// Units after a number: the mark, the forms a number asks for and the
// gender.
extern const char* const volgrin_unit_words[24];
// Abbreviations read as their noun in the case the word before asks for:
// the mark and the six case forms; the prepositions by the case they give.
extern const char* const volgrin_abbreviation_words[16];
extern const char* const volgrin_abbreviation_cases[5];
// Ordinal stems by digit and their masculine endings by case.
extern const char* const volgrin_ordinal_units[10];
extern const char* const volgrin_ordinal_teens[10];
extern const char* const volgrin_ordinal_tens[10];
extern const char* const volgrin_ordinal_hundreds[10];
extern const char* const volgrin_ordinal_thousands[10];
extern const char* const volgrin_proclitics[2];
extern const char* const volgrin_enclitics[1];
extern const char* const volgrin_subject_pronouns[1];
extern const char* const volgrin_comma_free[1];
extern const char* const volgrin_coordinators[1];
extern const char* const volgrin_emphasis[1];
extern const char* const volgrin_object_pronouns[1];
extern const char* const volgrin_question_words[3];
extern const char* const volgrin_tr_proclitics[1];
extern const char* const volgrin_tr_devoicing[1];
extern const char* const volgrin_tr_nemnogo[1];
extern const char* const volgrin_tr_kogo[1];
extern const char* const volgrin_tr_konechno[1];
extern const char* const volgrin_tr_dlya[1];
extern const char* const volgrin_interjections[1];

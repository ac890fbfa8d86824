// The actions of the Italian pre-processing rule scanner (ppi.l), apart
// from the flex mechanics: each reads its match (text, length), sends the
// cells of its reading and sets the flags of the context. An action that
// keeps only part of its match returns how many characters it keeps; the
// scanner gives the rest back to its input and sets its start condition.
//
// "Closing" a token: when the match ends in white space a new input word
// begins (align_new set) and the whole match is kept; otherwise its last
// character goes back, to be scanned again by its own rule. Closing also
// clears after_abbreviation.
#pragma once

#include "global/lib_ucs/syc_ppx/ppx_context.h"

// Closes a token; returns the characters kept.
int ippi_close(PpxContext* ctx, const char* text, int length);

// A title ("dottor", "eccetera"): no new input word after it;
// after_abbreviation as given.
void ippi_title(PpxContext* ctx, const char* word, int after_abbreviation);
// "{FW} word" as "_WORD_" ("Pag." before a number reads "pagina").
void ippi_page_word(PpxContext* ctx, const char* word);

// Initials ("A. B. " before a capital): keeps all but the capital.
int ippi_initials(PpxContext* ctx, const char* text, int length);
// A web or e-mail address: keeps it without its trailing marks.
int ippi_web(PpxContext* ctx, const char* text, int length);
// A word, read by the word scanner: keeps what it used.
int ippi_word(PpxContext* ctx, const char* text, int length);

// Date, year span, telephone number, time of day, duration, money and
// ordinal tokens that end with one boundary character; each closes its
// token and returns the characters kept.
int ippi_date(PpxContext* ctx, const char* text, int length);
int ippi_year_span(PpxContext* ctx, const char* text, int length);
int ippi_phone(PpxContext* ctx, const char* text, int length);
int ippi_hour(PpxContext* ctx, const char* text, int length);
int ippi_duration(PpxContext* ctx, const char* text, int length);
int ippi_money(PpxContext* ctx, const char* text, int length);
int ippi_ordinal(PpxContext* ctx, const char* text, int length);
int ippi_decimal_part(PpxContext* ctx, const char* text, int length);
// A fraction ("2/3"): closes the token, number_is_one set.
int ippi_fraction(PpxContext* ctx, const char* text, int length);
// "tel. 0123456" with its label: closes keeping the condition.
int ippi_labelled_phone(PpxContext* ctx, const char* label, const char* text, int length);
// A number with an exponent: closes keeping the condition.
int ippi_scientific(PpxContext* ctx, const char* text, int length);

// A decimal number or an integer, alone (the whole match is kept) or before
// a word (keeps the number: the word is scanned again after it).
void ippi_decimal(PpxContext* ctx, const char* text, int length);
int ippi_decimal_before_word(PpxContext* ctx, const char* text, int length);
void ippi_cardinal(PpxContext* ctx, const char* text, int length);
int ippi_cardinal_before_word(PpxContext* ctx, const char* text, int length);
// Digit groups ("2.0.1") spelled digit by digit.
void ippi_spelled_digits(PpxContext* ctx, const char* text, int length);

// A degree or unit word after a number: the singular form after one.
void ippi_unit_word(PpxContext* ctx, const char* key, int extra);
// A unit of measure after a number: the characters the unit scanner read
// (0: no unit, the match is read again as text).
int ippi_unit(PpxContext* ctx, const char* text, int length);
// A math sign after a number ("5 - 3"): keeps the sign.
int ippi_math_sign(PpxContext* ctx, const char* text, int length);

// A run of symbols, each sent as a symbol (a no-break space as a
// placeholder unless all punctuation is read).
void ippi_symbols(PpxContext* ctx, const char* text, int length);
// Sentence ends.
void ippi_stop_before(PpxContext* ctx, bool capital);  // "." then white space
void ippi_stops(PpxContext* ctx, int count);           // a run of "."
void ippi_end_marks(PpxContext* ctx, const char* text, int length);
// Punctuation, and quotes and angle marks.
void ippi_punctuation(PpxContext* ctx, const char* text, int length);
void ippi_quotes(PpxContext* ctx, const char* text, int length);
// One character spelled (the spelling conditions).
void ippi_spell_char(PpxContext* ctx, char c);

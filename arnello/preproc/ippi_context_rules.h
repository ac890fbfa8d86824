// Actions of the Italian rule scanner (ppi.l) whose reading depends on the
// word read before the token or on the word after it: regnal and numbered
// roman numerals, clock times and dates written with a point or a slash,
// the degree sign used as the ordinal sign, the first of a month, amounts
// grouped by blanks, currency codes, prices per unit and "S." before a
// saint's name. Like the other actions (ippi_rules.h), each returns the
// characters of its match it keeps.
#pragma once

#include <string>

#include "global/lib_ucs/syc_ppx/ppx_context.h"

// The last word read: the last blank-separated token of the last
// expansion, lower-cased, without markup; empty when there is none.
std::string ippi_last_word(const PpxContext* ctx);
// Whether that word is in a list closed by "".
bool ippi_last_word_in(const PpxContext* ctx, const char* const* list);

// A number grouped by blanks in threes ("10 000"): one cardinal over its
// input words; keeps the whole match.
int ippi_grouped_number(PpxContext* ctx, const char* text, int length);
// An amount grouped by blanks before a currency sign ("1 500 €").
int ippi_grouped_money(PpxContext* ctx, const char* text, int length);
// "1 maggio": the first of a month is "primo"; keeps the digit.
int ippi_first_of_month(PpxContext* ctx);
// "2° piano", "1° maggio": the ordinal before a noun the table numbers;
// 0 when the noun is not one of them (the number is read as before).
int ippi_degree_ordinal(PpxContext* ctx, const char* text, int length);
// An amount with an ISO currency code before or after it ("50 CHF").
int ippi_coded_money(PpxContext* ctx, const char* text, int length);
// A price per unit ("500 €/mese": euro al mese): the amount, the "per"
// words and the unit; keeps the whole match.
int ippi_price_per(PpxContext* ctx, const char* text, int length);
// "S. Pietro", "S. Maria", "S. Antonio": San, Santa, Sant', Santo before
// a saint's name of the table, keeping "S."; before another name "S." is
// an initial.
int ippi_saint(PpxContext* ctx, const char* text, int length);
// A roman numeral after a ruler's name or a numbered noun, or a capital
// and full stop read as such ("Carlo V. Poi"): whether it is one.
bool ippi_after_regnal_word(const PpxContext* ctx);
// Two numbers joined by a dash ("3-1", "5-10 anni", "10-12 maggio",
// "1940-1945"): a score after a score word or when the second is not the
// greater (tre a uno), else a range (da cinque a dieci, dal dieci al
// dodici maggio); a date written with dashes is left to the number rules.
// Keeps the numbers; the caller reads on after a number.
int ippi_number_span(PpxContext* ctx, const char* text, int length);

// Look-ups in the sorted French tables (fppf_texts.h), the French language
// record of the shared scanner frame and the hooks of the module.
#pragma once

#include <iterator>

#include "global/lib_ucs/syc_ppx/ppx_instance.h"
#include "global/lib_ucs/yyppxdef/ppx_frame.h"

// The reading of key in a sorted (key, reading) table whose last row is
// empty, or null.
const char* fppf_find_pair(const char* const (*table)[2], int rows, const char* key);
template <int kRows>
const char* fppf_find(const char* const (&table)[kRows][2], const char* key) {
  return fppf_find_pair(table, kRows, key);
}
// Whether key is an entry of a sorted list ended by "".
template <int kCount>
bool fppf_listed(const char* const (&list)[kCount], const char* key);
// The row of the unit table for token (exact case), or -1.
int fppf_unit_row(const char* token);
// Whether the unit table reads token as a month (sept, jan): words of
// their own outside a date.
bool fppf_unit_is_month(const char* token);

// Whether the last output is an expression whose text, lower-cased in
// place, is a chapter word (Louis, Charles, chapitre ...): a roman numeral
// after it is read as a number.
bool fppf_after_chapter_word(PpxContext* ctx);
// Whether the last output is the first name of a ruler or pope (Henri,
// Pie ...), and of a queen (Élisabeth, Marie ...), lower-cased in place.
bool fppf_after_regnal_name(PpxContext* ctx);
bool fppf_after_queen_name(PpxContext* ctx);
// Whether the last output, lower-cased in place, is one of the words a
// clock time follows (à, vers, dès, de, jusqu'à ...), or a day's article
// (le, du, au ...) before a date.
bool fppf_after_time_word(PpxContext* ctx);
bool fppf_after_date_article(PpxContext* ctx);

// Whether a word followed by one blank keeps its small first letter in a
// "_WEB_" expansion: a letter name, a symbol name or a web-reading word.
bool fppf_keeps_web_case(const char* word_and_blank);

extern const PpxLanguage fppf_language;
extern const PpxHooks fppf_hooks;

// -- implementation --
bool fppf_sorted_contains(const char* const* list, int count, const char* key);
template <int kCount>
bool fppf_listed(const char* const (&list)[kCount], const char* key) {
  return fppf_sorted_contains(list, kCount, key);
}

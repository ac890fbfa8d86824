// The main scanner of the Spanish pre-processor (pps.l): the shared
// scanner frame with the Spanish titles, dates, telephone numbers, money,
// numbers, times, fractions and units after numbers.
#pragma once

#include <string>

#ifndef PPX_IN_pps_yy_SCANNER  // set by pps.l, where flex declared the class
#define PPX_FLEX_BASE pps_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subpps_yyFlexLexer : public PpxScanner<pps_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);

 private:
  // The character that closes a number token: a blank is taken and opens
  // a new input word; any other character is given back.
  void trailing(PpxContext* ctx);
  // The match without its closing character.
  std::string without_close() const;
  // A title of keep characters (the rest of the match is given back).
  void title(PpxContext* ctx, int keep, const char* word, bool pending);
  // The number rules: a number followed by a noun, read in the noun's
  // gender; a plain integer; a fraction; a unit after a number.
  void number_and_noun(PpxContext* ctx, bool decimal);
  void integer(PpxContext* ctx);
  void fraction(PpxContext* ctx);
  void unit(PpxContext* ctx);
  // A reading after a number, singular when the number was one.
  void after_number(PpxContext* ctx, const char* singular, const char* plural, int n_extra);

  // The rules that read a number by the words around it.
  // The word at the start of the match (length characters, then the blank
  // after it) through the word scanner; returns the characters it read.
  int lead_word(PpxContext* ctx, size_t length);
  // Abbreviations of two words (p. ej., a. C.); keep_stop: the final full
  // stop is theirs, else it is given back.
  void spaced_abbreviation(PpxContext* ctx, bool keep_stop);
  // A roman numeral after a word (a name or a numbered noun), before a
  // word, after "s." (siglo).
  void roman_after_word(PpxContext* ctx);
  void roman_before_word(PpxContext* ctx);
  void century(PpxContext* ctx);
  // An article, then a day and a month.
  void article_date(PpxContext* ctx);
  // A telephone number (in_match: the match holds it whole, else a
  // trailing context follows it).
  void phone(PpxContext* ctx, int trailing_context);
  // A clock time with a.m. or p.m.; keep_stop: the full stop ends no
  // sentence.
  void day_time(PpxContext* ctx, bool keep_stop);
  // Money: in millions or thousands, by a currency's code, with a unit
  // after a slash or thousands grouped by blanks.
  void scaled_money(PpxContext* ctx);
  void coded_money(PpxContext* ctx);
  void money(PpxContext* ctx);
  // An ordinal with its sign, followed by a word; an ordinal sign after a
  // full stop.
  void ordinal_and_word(PpxContext* ctx);
  void ordinal_sign(PpxContext* ctx, const std::string& text);
  // A number before a degree sign and C, F or K (masculine: un grado); a
  // number with a sign before "de", an ordinal or degrees by the word after
  // "de".
  void number_of_degrees(PpxContext* ctx);
  void ordinal_or_degrees(PpxContext* ctx);
  // Two numbers joined by a dash (with_noun: a word follows).
  void range(PpxContext* ctx, bool with_noun);
  // A number whose thousands are grouped by blanks.
  void spaced_number(PpxContext* ctx, bool with_noun);
};

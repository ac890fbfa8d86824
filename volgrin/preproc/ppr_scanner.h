// The main scanner of the Russian pre-processor (ppr.l): the switch rules,
// in-text commands, the abbreviation tel., units (rub., kop., km ...) and
// g. after a number, those printed with a blank (t. e., t. d. ...), t. and
// d. before a number,
// scientific and decimal numbers, numbers in groups of three digits
// between blanks, roman numerals, web and mail addresses,
// words, symbols, operators, sentence ends, punctuation, quotes, spelled
// characters, blanks and control bytes.
#pragma once

#include <string>

#ifndef PPX_IN_ppr_yy_SCANNER  // set by ppr.l, where flex declared the class
#define PPX_FLEX_BASE ppr_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subppr_yyFlexLexer : public PpxScanner<ppr_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);

 private:
  // The closing character of a token: a blank is taken and opens a new
  // input word; any other character is given back.
  void close_at_boundary(PpxContext* ctx);
  // Rule actions.
  void command(PpxContext* ctx);
  void title(PpxContext* ctx, const char* word);
  void closing_title(PpxContext* ctx, const char* word);
  void unit(PpxContext* ctx, bool closing);
  void abbreviation(PpxContext* ctx, int row);
  void closing_abbreviation(PpxContext* ctx, int row);
  void scientific(PpxContext* ctx);
  void decimal(PpxContext* ctx, char separator);
  void dotted(PpxContext* ctx, bool first_of_range);
  void grouped(PpxContext* ctx);
  void before_hyphen(PpxContext* ctx);
  void ordinal(PpxContext* ctx);
  void roman(PpxContext* ctx);
  void century(PpxContext* ctx);
  void roman_reading(PpxContext* ctx, const std::string& numeral, bool numbered);
  void word(PpxContext* ctx);
  void symbols(PpxContext* ctx);
  void stop_before_small(PpxContext* ctx);
  void stops(PpxContext* ctx);

  // The last word was one after which hours and minutes written with a
  // full stop are a clock time (в, до ...).
  bool m_clock_context = false;
  // The last number was the first clock time of a range (10.00-18.00).
  bool m_clock_range = false;
  // The last word began with a Cyrillic capital (a name before a roman
  // numeral: Пётр I).
  bool m_after_capital = false;
  void amount_mark(PpxContext* ctx, int row);
  void abbreviation_mark(PpxContext* ctx, const char* mark);
  void range(PpxContext* ctx);
  void phone(PpxContext* ctx);
  void fraction(PpxContext* ctx);
  void currency_before(PpxContext* ctx);
};

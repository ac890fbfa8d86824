// The main scanner of the Polish pre-processor (ppp.l): the switch rules,
// abbreviations before numbers, initials, web and mail addresses, roman
// numerals, words (read by wwp), dates, years, telephone numbers, money,
// numbers, times, units after numbers (read by unp), symbols, operators,
// sentence ends, punctuation and spelled characters.
#pragma once

#include <string>

#ifndef PPX_IN_ppp_yy_SCANNER  // set by ppp.l, where flex declared the class
#define PPX_FLEX_BASE ppp_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subppp_yyFlexLexer : public PpxScanner<ppp_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);

 private:
  // The closing character of a token: a blank is taken and opens a new
  // input word; any other character is given back.
  void close_at_boundary(PpxContext* ctx);
  // The match without its closing character, and the same lower-cased.
  std::string without_close() const;
  std::string lower_without_close() const;
  // Rule actions.
  void abbreviation(PpxContext* ctx, const char* reading);
  void roman(PpxContext* ctx);
  void month_date(PpxContext* ctx);
  // A date as day, month, year; extra: its input words beyond the first.
  void date(PpxContext* ctx, const std::string& text, int extra);
  void iso_date(PpxContext* ctx);
  void year(PpxContext* ctx);
  void phone(PpxContext* ctx);
  void money(PpxContext* ctx);
  void scientific(PpxContext* ctx);
  void decimal(PpxContext* ctx, char thousands);
  void ordinal(PpxContext* ctx);
  void cardinal(PpxContext* ctx);
  void time(PpxContext* ctx);
  // A bare number of hours before a time of day ("7 rano").
  void hour(PpxContext* ctx);
  void unit(PpxContext* ctx);
  void sentence_end(PpxContext* ctx);
  void punctuation(PpxContext* ctx);
};

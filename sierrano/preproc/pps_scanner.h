// The main scanner of the Spanish pre-processor (pps.l): the shared
// scanner frame with the Spanish titles, dates, telephone numbers, money,
// numbers, times, fractions and units after numbers.
#pragma once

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
};

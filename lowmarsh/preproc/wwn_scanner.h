// The word scanner of the Dutch pre-processor (wwn.l): reads one token
// that the main scanner's word rule matched (host names, initials, roman
// numerals, words, digit runs) and counts the characters it used.
#pragma once

#ifndef PPX_IN_wwn_yy_SCANNER  // set by wwn.l, where flex declared the class
#define PPX_FLEX_BASE wwn_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subwwn_yyFlexLexer : public PpxScanner<wwn_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);
  // Characters of the token used so far.
  int used() const { return m_used; }

 private:
  // The character after a match: a blank is used and opens a new input
  // word; anything else is given back.
  void trailing(PpxContext* ctx);
  void initials(PpxContext* ctx);
  void roman(PpxContext* ctx);
  // A roman numeral with an ordinal ending (XIXe): the ordinal in digits.
  void roman_ordinal(PpxContext* ctx);
  void word(PpxContext* ctx);

  int m_used = 0;
};

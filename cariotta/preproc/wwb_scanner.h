// The word scanner of the Brazilian Portuguese pre-processor (wwb.l):
// reads one token that the main scanner's word rule matched (abbreviations,
// acronyms, titles, roman numerals, web addresses, words, digit runs) and
// counts the characters it used.
#pragma once

#ifndef PPX_IN_wwb_yy_SCANNER  // set by wwb.l, where flex declared the class
#define PPX_FLEX_BASE wwb_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subwwb_yyFlexLexer : public PpxScanner<wwb_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);
  // Characters of the token used so far.
  int used() const { return m_used; }

 private:
  // The character after a match: a blank is used and opens a new input
  // word; anything else is given back.
  void trailing(PpxContext* ctx);
  // The same after an abbreviation, which also gives back its full stop
  // (or another closing character) before the last character, for the main
  // scanner to read.
  void abbreviation_trailing(PpxContext* ctx);
  // An abbreviation read as one title word, and an expansion read as
  // words; both leave the after-abbreviation flag set.
  void title(PpxContext* ctx, const char* word);
  void expansion(PpxContext* ctx, const char* reading);
  void initials(PpxContext* ctx);
  void roman(PpxContext* ctx);
  void word(PpxContext* ctx);

  int m_used = 0;
};

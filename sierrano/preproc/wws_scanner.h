// The word and abbreviation scanner of the Spanish pre-processor (wws.l):
// reads one word that the main scanner's word rule matched, piece by
// piece, and counts the characters it consumed.
#pragma once

#ifndef PPX_IN_wws_yy_SCANNER  // set by wws.l, where flex declared the class
#define PPX_FLEX_BASE wws_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subwws_yyFlexLexer : public PpxScanner<wws_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);
  // Characters of the word read so far.
  int consumed() const { return m_consumed; }

 private:
  // The character after a match: a blank is counted and opens a new input
  // word; anything else is given back.
  void trailing(PpxContext* ctx);
  // The same for an abbreviation, which also gives back a closing
  // character before a last blank (its full stop goes back to pps).
  void abbreviation_trailing(PpxContext* ctx);
  // An abbreviation read as one title word; pending: its full stop ends no
  // sentence.
  void title(PpxContext* ctx, const char* reading, bool pending);
  // An acronym read as words.
  void acronym(PpxContext* ctx, const char* reading);
  void initials(PpxContext* ctx);
  void roman(PpxContext* ctx);
  void word(PpxContext* ctx);

  int m_consumed = 0;
};

// The abbreviation, title and web-address scanner of the Polish
// pre-processor (wwp.l): reads one token that the main scanner's word rule
// matched, piece by piece, and counts the characters it consumed.
#pragma once

#ifndef PPX_IN_wwp_yy_SCANNER  // set by wwp.l, where flex declared the class
#define PPX_FLEX_BASE wwp_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subwwp_yyFlexLexer : public PpxScanner<wwp_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);
  // Characters of the token read so far.
  int consumed() const { return m_consumed; }

 private:
  // The character after a day, a month or an extension: a blank is
  // counted and opens a new input word; anything else is given back.
  void trailing(PpxContext* ctx);
  // The same after an abbreviation, whose own full stop goes back (with
  // the character after it) when a delimiter follows it.
  void delimiter(PpxContext* ctx);
  // A title read as one word; pending: its full stop ends no sentence.
  void title(PpxContext* ctx, const char* word, bool pending = true);
  // An abbreviation read as several words.
  void initials(PpxContext* ctx, const char* reading);
  void dotted_initials(PpxContext* ctx);
  void day(PpxContext* ctx);
  void month(PpxContext* ctx);
  void hour_word(PpxContext* ctx);
  void w(PpxContext* ctx);
  void word(PpxContext* ctx);
  void digits(PpxContext* ctx);
  void extension(PpxContext* ctx);

  int m_consumed = 0;
};

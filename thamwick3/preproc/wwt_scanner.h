// The word and web-address scanner of the English pre-processor (wwt.l):
// reads one word that the main scanner's word rule matched, piece by piece
// (web addresses, titles and street abbreviations, day abbreviations,
// initials, roman numerals, words, digit runs, inner dots), and counts the
// characters it consumed.
#pragma once

#include <istream>
#include <string>

#ifndef PPX_IN_wwt_yy_SCANNER  // set by wwt.l, where flex declared the class
#define PPX_FLEX_BASE wwt_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subwwt_yyFlexLexer : public PpxScanner<wwt_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int wwt_scan(PpxContext* ctx);
  // Reads one word from the start of the scanner's input (ppx_restart):
  // the characters read.
  int read_word(PpxContext* ctx);
  // Characters of the word read so far.
  int consumed() const { return m_consumed; }

 private:
  // The end of a title rule on its closing character; pending: its full
  // stop ends no sentence.
  void title_end(PpxContext* ctx, bool pending);
  void title(PpxContext* ctx, int row, bool pending);
  void day(PpxContext* ctx);
  void web(PpxContext* ctx);
  void initials(PpxContext* ctx);
  void roman(PpxContext* ctx);
  void word(PpxContext* ctx);
  void digits(PpxContext* ctx);

  int m_consumed = 0;
};

// The word scanner an etkz task keeps for all its words.
class EtkzWebReader : public PpxWordReader<Subwwt_yyFlexLexer> {
 public:
  using PpxWordReader::PpxWordReader;
};

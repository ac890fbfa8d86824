// The word scanner of the French pre-processor (wwf.l): reads one token
// that the main scanner's word rule matched, piece by piece: web prefixes,
// fixed words, titles, e-mail words, dotted abbreviations and initials,
// roman numerals, digits and ordinary words (through the abbreviation
// reader). It sends each reading itself and counts the characters it used.
#pragma once

#include <string>

#ifndef PPX_IN_wwf_yy_SCANNER  // set by wwf.l, where flex declared the class
#define PPX_FLEX_BASE wwf_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subwwf_yyFlexLexer : public PpxScanner<wwf_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);
  // Characters of the token read so far.
  int consumed() const { return m_consumed; }

 private:
  // The closing steps of a match that ends with one delimiter: close-1
  // takes a last blank (a new input word follows) and gives any other last
  // character back; close-2 first gives back the last two characters when
  // the one before last is a closing mark.
  void close1(PpxContext* ctx);
  void close2(PpxContext* ctx);
  // Sends a reading of n words with the comment.
  void send(PpxContext* ctx, const char* comment, const char* reading, int n);
  void send(PpxContext* ctx, const char* comment, const std::string& reading) ;
  void title(PpxContext* ctx, const char* word);
  void saint_dot(PpxContext* ctx);
  void email(PpxContext* ctx);
  void initials(PpxContext* ctx);
  void lower_numeral(PpxContext* ctx);
  void upper_numeral(PpxContext* ctx);
  void dotted_numeral(PpxContext* ctx);
  void capitalised(PpxContext* ctx);
  void oo_word(PpxContext* ctx);
  void dotted_word(PpxContext* ctx);
  void ordinary_word(PpxContext* ctx);
  void digits(PpxContext* ctx);
  // Whether an upper-case numeral (and its suffix) is read as a number.
  bool numeral_is_number(PpxContext* ctx, const std::string& numeral, const std::string& suffix) const;
  // Sends a numeral read as a number: a cardinal, or an ordinal with its
  // suffix.
  void send_number(PpxContext* ctx, const std::string& numeral, const std::string& suffix);

  int m_consumed = 0;
};

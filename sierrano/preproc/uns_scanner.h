// The unit-of-measure scanner of the Spanish pre-processor (uns.l): reads
// the unit at the start of the text after a number, with its SI prefix,
// powers and the units it is multiplied or divided by.
#pragma once

#include <cstddef>

#ifndef PPX_IN_uns_yy_SCANNER  // set by uns.l, where flex declared the class
#define PPX_FLEX_BASE uns_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/unit_scanner.h"

class Subuns_yyFlexLexer : public PpxUnitScanner<uns_yyFlexLexer> {
 public:
  using PpxUnitScanner::PpxUnitScanner;

  // Reads the unit; the words written, 0 when the text starts with none.
  int yylex() override;

 private:
  // The singular or plural name (and a second word), each followed by one
  // blank; the output stays below 1024 characters.
  void add_unit_word(const char* singular, const char* plural);
  void add_unit_words(const char* singular, const char* plural, const char* second);
  void special(int row);
  void prefix(int row);
  void base(int row);
  void power(char c);
  // A further unit follows (after a point or a slash).
  void next_unit();
  // No unit: nothing read.
  int fail();
};

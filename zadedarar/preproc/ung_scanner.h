// The unit scanner of the German pre-processor (ung.l): reads the unit at
// the start of the text after a number, with its decimal prefix,
// exponents and the units it is multiplied or divided by.
#pragma once

#include <cstddef>

#ifndef PPX_IN_ung_yy_SCANNER  // set by ung.l, where flex declared the class
#define PPX_FLEX_BASE ung_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/unit_scanner.h"

class Subung_yyFlexLexer : public PpxUnitScanner<ung_yyFlexLexer> {
 public:
  using PpxUnitScanner::PpxUnitScanner;

  // Reads the unit: the words written, 0 when the text starts with none.
  int yylex() override;

  // The singular or the plural word by the singular flag, and one blank
  // (one word); ung_add_unit_pair adds a second word and a blank (two
  // words). The output stays below 1024 characters.
  void ung_add_unit(const char* singular_word, const char* plural_word);
  void ung_add_unit_pair(const char* singular_word, const char* plural_word, const char* second_word);

 private:
  // A named unit, an SI unit: its words, its characters but the one after
  // it; then what follows a unit.
  void named(int row);
  void si(int row);
  // A decimal prefix, joined to the unit after it.
  void prefix(int row);
  // An exponent (one character).
  void power(char c);
  // A further unit follows a slash or a point.
  void next_unit();
  // Not a unit: nothing read.
  int fail();
  // Where the words of the unit being read begin in the output.
  void mark_unit_start();
  // The unit just read squared (2) or cubed (3) as one word; false when
  // that does not fit.
  bool square_or_cube(int digit);

  size_t m_unit_start = 0;      // the output offset of the unit being read
  bool m_after_prefix = false;  // a decimal prefix was just written
  bool m_byte_prefix = false;   // that prefix makes B a byte
};

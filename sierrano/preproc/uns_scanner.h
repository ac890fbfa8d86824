// The unit-of-measure scanner of the Spanish pre-processor (uns.l): reads
// the unit at the start of the text after a number, with its SI prefix,
// powers and the units it is multiplied or divided by.
#pragma once

#include <cstddef>

#ifndef PPX_IN_uns_yy_SCANNER  // set by uns.l, where flex declared the class
#define PPX_FLEX_BASE uns_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif

class Subuns_yyFlexLexer : public uns_yyFlexLexer {
 public:
  // out: the caller's output of cap bytes; singular: the number before the
  // unit reads as one.
  Subuns_yyFlexLexer(std::istream* in, char* out, size_t cap, int singular)
      : uns_yyFlexLexer(in, nullptr), m_out(out), m_cap(cap), m_singular(singular) {}

  // Reads the unit; the words written, 0 when the text starts with none.
  int yylex() override;
  int words() const { return m_words; }
  int consumed() const { return m_consumed; }

  // Thrown by LexerError: flex's own errors end the scan with no unit.
  struct Aborted {};
  void LexerError(const char*) override { throw Aborted{}; }

 private:
  void LexerOutput(const char*, int) override {}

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

  char* m_out;
  size_t m_cap;
  int m_singular;
  int m_words = 0;
  int m_consumed = 0;
  bool m_minus = false;  // the power follows a minus sign
};

// The units scanner of the French pre-processor (unf.l): reads the unit at
// the start of the token after a number (a whole unit such as "km/h", an
// SI unit with or without its prefix, exponents, "/" and "." between
// units) and appends its French reading.
#pragma once

#include <cstddef>

#ifndef PPX_IN_unf_yy_SCANNER  // set by unf.l, where flex declared the class
#define PPX_FLEX_BASE unf_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif

class Subunf_yyFlexLexer : public unf_yyFlexLexer {
 public:
  // out: the output of cap bytes (the reading stays below 1024
  // characters); singular: the number before the unit reads as one.
  Subunf_yyFlexLexer(std::istream* in, char* out, size_t cap, int singular)
      : unf_yyFlexLexer(in, nullptr), m_out(out), m_cap(cap), m_singular(singular) {}

  // Reads the unit; the words appended, 0 when the token is no unit.
  int yylex() override;
  int words() const { return m_words; }
  int consumed() const { return m_consumed; }

  // Thrown by LexerError: flex's own errors end the scan with no unit.
  struct Aborted {};
  void LexerError(const char*) override { throw Aborted{}; }

 private:
  void LexerOutput(const char*, int) override {}

  // Appends text (its words counted) under the bound.
  void add(const char* text);
  // A whole unit (row of fppf_unf_units) or an SI unit (row of
  // fppf_unf_si), in the singular or the plural; the match's last
  // character is given back.
  void unit(int row);
  void si(int row);
  // An SI prefix of the first letters of the match.
  void prefix(const char* letters, int used);
  void exponent(char c);
  // No unit: 0 words (and nothing consumed when reset).
  int fail(bool reset);

  char* m_out;
  size_t m_cap;
  int m_singular;
  bool m_minus = false;  // an exponent follows "exposant moins"
  int m_words = 0;
  int m_consumed = 0;
};

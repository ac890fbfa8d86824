// The units scanner of the Brazilian Portuguese pre-processor (unb.l):
// reads the unit at the start of the token after a number (special units,
// an SI prefix and a unit symbol, exponents, "per" another unit) and
// appends its spoken form.
#pragma once

#include <cstddef>

#ifndef PPX_IN_unb_yy_SCANNER  // set by unb.l, where flex declared the class
#define PPX_FLEX_BASE unb_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif

class Subunb_yyFlexLexer : public unb_yyFlexLexer {
 public:
  // output: the caller's text of cap bytes; singular: the number before
  // the unit reads as one.
  Subunb_yyFlexLexer(std::istream* in, char* output, size_t cap, int singular)
      : unb_yyFlexLexer(in, nullptr), m_out(output), m_cap(cap), m_singular(singular) {}

  // Reads the unit; the words added, 0 when the token starts with none.
  int yylex() override;
  int used() const { return m_used; }

  // Thrown by LexerError: flex's own errors end the scan with no unit.
  struct Aborted {};
  void LexerError(const char*) override { throw Aborted{}; }

  // The singular or the plural name by the singular flag (each name ends
  // in its blank): one word more.
  void unb_add_unit(const char* singular_name, const char* plural_name);
  // "grau" or "graus" by the singular flag, then the scale's name: two
  // words more.
  void unb_add_degree(const char* singular_first, const char* plural_first, const char* name);

 private:
  void LexerOutput(const char*, int) override {}

  // Appends text under the bound; the words added.
  int add(const char* text);
  void special(int row);
  void prefix(int row);
  void unit(int row);
  void power(char c);
  // No unit: nothing used.
  int fail();

  char* m_out;
  size_t m_cap;
  int m_singular;
  int m_words = 0;
  int m_used = 0;
  bool m_prefixed = false;  // a prefix stands before the unit symbol
  bool m_minus = false;     // the exponent follows a minus sign
};

// The unit-of-measure scanner of the Polish pre-processor (unp.l): reads
// the unit at the start of the text after a number in the form the number
// asks for, with its SI prefix, exponents and the units it is divided by.
#pragma once

#include <cstddef>

#ifndef PPX_IN_unp_yy_SCANNER  // set by unp.l, where flex declared the class
#define PPX_FLEX_BASE unp_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif

class Subunp_yyFlexLexer : public unp_yyFlexLexer {
 public:
  // out: the caller's output of cap bytes, empty; plural and genitive
  // choose the form of the unit words.
  Subunp_yyFlexLexer(std::istream* in, char* out, size_t cap, int plural, int genitive)
      : unp_yyFlexLexer(in, nullptr), m_out(out), m_cap(cap), m_plural(plural), m_genitive(genitive) {}

  // Reads the unit; the words written, 0 when the text starts with none.
  int yylex() override;
  int words() const { return m_words; }
  int consumed() const { return m_consumed; }

  // Thrown by LexerError: flex's own errors end the scan with no unit.
  struct Aborted {};
  void LexerError(const char*) override { throw Aborted{}; }

 private:
  void LexerOutput(const char*, int) override {}

  // Appends a text (a word and its blank, or a prefix glued to the next
  // word) below the output's bound; the words written.
  int append(const char* text);
  // The unit's form chosen by plural and genitive (and a second word),
  // each followed by one blank.
  void unp_append_form(const char* const forms[4]);
  void unp_append_form_with(const char* const forms[4], const char* second);
  // A unit symbol and the TERM character after it (scanned again).
  void unit(int row, const char* second = nullptr);
  // A rate per unit of time after a unit (km/h): its words; words is a
  // row of pppp_unit_words.
  void per_time(int words);
  void prefix(int row, int length);
  void exponent(char digit);
  // No unit: nothing read.
  int fail();

  char* m_out;
  size_t m_cap;
  int m_plural;
  int m_genitive;
  int m_words = 0;
  int m_consumed = 0;
  bool m_minus = false;  // the exponent follows "do minus "
};

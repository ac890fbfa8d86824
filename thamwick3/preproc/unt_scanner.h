// The unit scanner of the English pre-processor (unt.l): reads the unit at
// the start of the token after a number, with its SI prefix, exponents and
// the units it is multiplied or divided by.
#pragma once

#include <cstddef>
#include <istream>

#ifndef PPX_IN_unt_yy_SCANNER  // set by unt.l, where flex declared the class
#define PPX_FLEX_BASE unt_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subunt_yyFlexLexer : public unt_yyFlexLexer {
 public:
  explicit Subunt_yyFlexLexer(std::istream* in) : unt_yyFlexLexer(in, nullptr) {}

  // Reads the unit at the start of in, the scanner starting afresh, into
  // out (cap bytes); singular: the number before the unit reads as one. The
  // words written, 0 when the token is not a unit; *consumed: the
  // characters the unit takes (0 for no unit).
  int read_unit(std::istream& in, char* out, size_t cap, int singular, int* consumed);
  int unt_scan();
  int words() const { return m_words; }
  int consumed() const { return m_consumed; }

  // Thrown by LexerError: flex's own errors end the scan with no unit.
  struct Aborted {};
  void LexerError(const char*) override { throw Aborted{}; }

  // The singular or the plural form and a blank (and a second word).
  void unt_put_word(const char* singular, const char* plural);
  void unt_put_words(const char* singular, const char* plural, const char* second);

 private:
  void LexerOutput(const char*, int) override {}

  void put(const char* text);
  // The end of a unit symbol: its closing character goes back.
  void unit_end();
  void named(int row);
  void prefix(int row, int length);
  void si(int row);
  void exponent(char c);
  // A further unit follows (after a full stop or a slash).
  void next_unit();
  // Not a unit.
  int fail(bool keep_consumed);

  char* m_out = nullptr;
  size_t m_cap = 0;
  int m_singular = 0;
  int m_words = 0;
  int m_consumed = 0;
  bool m_minus = false;  // the exponent follows a minus sign
};

// The unit scanner an etkz task keeps for all the tokens it reads, with the
// stream it reads.
class EtkzUnitReader {
 public:
  EtkzUnitReader() : m_stream(nullptr, 0), m_in(&m_stream), m_scanner(&m_in) {}
  // etkz_read_unit.
  int read(char* out, size_t cap, const char* token, int singular, int* consumed);

 private:
  PpxWordStream m_stream;
  std::istream m_in;
  Subunt_yyFlexLexer m_scanner;
};

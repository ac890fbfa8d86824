// The state and the driver that the pre-processors' unit scanners share.
//
// A unit scanner reads the unit at the start of the text after a number
// (a flex C++ scanner with its own prefix) and writes its words to the
// caller's output, singular or plural as the number asks. Its scanning
// subclass derives from PpxUnitScanner<its flex class>, defines yylex and
// keeps the counts here; flex's own errors end the scan with no unit.
//
//     class Subxxx_yyFlexLexer : public PpxUnitScanner<xxx_yyFlexLexer> {
//      public:
//       using PpxUnitScanner::PpxUnitScanner;
//       int yylex() override;  // the words written, 0 for no unit
//       ...
//     };
//     int xxx_read_unit(char* out, size_t cap, const char* text, int singular, int* consumed) {
//       return ppx_run_unit_scanner<Subxxx_yyFlexLexer>(out, cap, text, std::strlen(text), singular, consumed);
//     }
#pragma once

#include <cstddef>
#include <istream>

#include "global/lib_ucs/yyppxdef/yyppxdef.h"

template <class FlexBase>
class PpxUnitScanner : public FlexBase {
 public:
  // out: the caller's output of cap bytes; singular: the number before the
  // unit reads as one.
  PpxUnitScanner(std::istream* in, char* out, size_t cap, int singular)
      : FlexBase(in, nullptr), m_out(out), m_cap(cap), m_singular(singular) {}

  int words() const { return m_words; }
  int consumed() const { return m_consumed; }

  // Thrown by LexerError: flex's own errors end the scan with no unit.
  struct Aborted {};
  void LexerError(const char*) override { throw Aborted{}; }

 protected:
  void LexerOutput(const char*, int) override {}

  char* m_out;
  size_t m_cap;
  int m_singular;          // the next unit is read in the singular
  int m_words = 0;         // words written
  int m_consumed = 0;      // characters of the unit taken
  bool m_minus = false;    // the exponent follows a minus sign
};

// Runs a unit scanner over length bytes of text: the words it wrote to out,
// 0 when the text starts with no unit; *consumed gets the characters the
// unit takes (0 for no unit).
template <class Scanner>
int ppx_run_unit_scanner(char* out, size_t cap, const char* text, size_t length, int singular, int* consumed) {
  PpxWordStream buffer(text, length);
  std::istream in(&buffer);
  Scanner scanner(&in, out, cap, singular);
  int words = 0;
  try {
    words = scanner.yylex();
  } catch (const typename Scanner::Aborted&) {
    words = 0;
  }
  *consumed = words > 0 ? scanner.consumed() : 0;
  return words;
}

// Enriched text (RFC 1896) to text: formatting commands dropped, "<<" and
// "<lt>" read as "<", parameters dropped, verbatim copied, line breaks
// folded.
#pragma once

#include <istream>
#include <string>

#include "LEXTOOLS/memstream.h"

class CFlowsieve {
 public:
  // Converts the enriched text read from in into out and writes a final NUL;
  // returns the number of characters in out after the call (NUL included).
  int ParseAndPaste(std::istream& in, CoolOstrstream& out, int unused);

 private:
  bool GetNextChar(char& c);
  void PutChar(char c);
  void PutStr(const std::string& s);
  // Collects a command after its "<" (kept whole, however long).
  std::string GetTag();
  void PasteEnrichedTag(const std::string& command);

  std::istream* m_in = nullptr;
  CoolOstrstream* m_out = nullptr;
  int m_paramDepth = 0;
  bool m_verbatim = false;
  int m_lineBreaks = 0;
  int m_noFillDepth = 0;
};

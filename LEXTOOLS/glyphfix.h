// Encoded-word decoder: RFC 2047 encoded words and "=XX" escapes of header
// text as plain 8-bit text.
#pragma once

#include <istream>
#include <ostream>

class CGlyphfix {
 public:
  // Decodes in into out; returns the number of characters counted as
  // written (a line feed from "@b" counts 2).
  int StreamDecodeacc(std::istream& in, std::ostream& out);
};

// The mailbox scanner (flex prefix "mbx") of address headers.
#pragma once

#ifndef KVX_MBX_FLEXLEXER
#define KVX_MBX_FLEXLEXER
#undef yyFlexLexer
#define yyFlexLexer mbxFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

#include "LEXTOOLS/mailscanner.h"

// Token codes.
enum MbxToken : int {
  kMbxEnd = 0,
  kMbxRouteStart = 2,  // "<"
  kMbxRouteEnd = 3,    // ">"
  kMbxBlank = 4,
  kMbxText = 5,
  kMbxQuoted = 6,      // quoted string or domain literal
  kMbxPoint = 7,
  kMbxAt = 8,
  kMbxBase64 = 9,      // Base64 text of an encoded word
  kMbxEscape = 10,     // "=" and two hexadecimal digits of an encoded word
  kMbxDash = 11,
  kMbxAddress = 501,   // a complete address
};

// Runs the rules and keeps the nesting depth of comments; text that no rule
// takes is copied to the output stream.
class mbxdFlexLexer : public MailScanner<mbxFlexLexer> {
 public:
  using MailScanner<mbxFlexLexer>::MailScanner;
  ~mbxdFlexLexer() override = default;
  int yylex() override;

 private:
  int m_commentDepth = 0;
};

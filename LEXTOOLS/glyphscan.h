// The encoded-word and accent scanner (flex prefix "acc").
#pragma once

#ifndef KVX_ACC_FLEXLEXER
#define KVX_ACC_FLEXLEXER
#undef yyFlexLexer
#define yyFlexLexer accFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

#include "LEXTOOLS/mailscanner.h"

// Token codes.
enum AccToken : int {
  kAccEnd = 0,
  kAccText = 400,     // text to copy
  kAccEscape = 600,   // "=" and two hexadecimal digits
  kAccBase64 = 601,   // Base64 text of a B-encoded word
  kAccBlank = 602,    // "_" in a Q-encoded word
  kAccNewline = 603,  // "@b" at a line end
};

class accdFlexLexer : public MailScanner<accFlexLexer> {
 public:
  using MailScanner<accFlexLexer>::MailScanner;
  int yylex() override;
};

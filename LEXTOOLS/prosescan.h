// The body scanner (flex prefix "body").
#pragma once

#ifndef KVX_BODY_FLEXLEXER
#define KVX_BODY_FLEXLEXER
#undef yyFlexLexer
#define yyFlexLexer bodyFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

#include "LEXTOOLS/mailscanner.h"

// Token codes.
enum BodyToken : int {
  kBodyEnd = 0,
  kBodyText = 400,
  kBodyAddress = 501,
  kBodyNumericDate = 502,
  kBodySmiley = 503,
  kBodyAnswer = 504,
  kBodyQuote = 505,
  kBodyWord = 510,
  kBodyFileName = 511,
  kBodyReply = 520,
  kBodyForward = 521,
  kBodyForwardEnd = 522,
  kBodyDateHeader = 550,
  kBodyDateWeekday = 551,
  kBodyDateNoWeekday = 552,
  kBodyFromHeader = 553,
  kBodyToHeader = 554,
  kBodySubjectHeader = 555,
  kBodyCopyHeader = 556,
  kBodyOrgHeader = 557,
  kBodyClock = 558,
  kBodyListItem = 559,
  kBodySymbols = 560,
  kBodyItemType = 561,
  kBodyNote = 562,
  kBodyAppointment = 563,
  kBodyTask = 564,
  kBodyPhone = 565,
};

// Runs the rules; text that no rule takes is copied to the output stream.
class bodydFlexLexer : public MailScanner<bodyFlexLexer> {
 public:
  using MailScanner<bodyFlexLexer>::MailScanner;
  int yylex() override;
};

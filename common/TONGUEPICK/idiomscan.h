// The language-recognition word scanner (flex prefix "lang").
#pragma once

#ifndef KVX_LANG_FLEXLEXER
#define KVX_LANG_FLEXLEXER
#undef yyFlexLexer
// FlexLexer.h declares its scanner class under this macro's name; undefining it afterwards lets
// another scanner include the header with its own prefix.
#define yyFlexLexer langFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

#include "LEXTOOLS/mailscanner.h"

enum LangToken : int {
  kLangEnd = 0,
  kLangWord = 300,
};

class langdFlexLexer : public MailScanner<langFlexLexer> {
 public:
  using MailScanner<langFlexLexer>::MailScanner;
  int yylex() override;
};

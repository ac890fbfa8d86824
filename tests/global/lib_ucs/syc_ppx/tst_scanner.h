// The test scanner of the pre-processing runtime: a tiny language whose
// rules exercise every token sender (see tst.l), its hooks and a tenth
// instance record.
#pragma once

#ifndef PPX_IN_tst_yy_SCANNER
#define PPX_FLEX_BASE tst_yyFlexLexer
#include "global/lib_ucs/yyppxdef/flex_base.h"
#endif
#include "global/lib_ucs/yyppxdef/yyppxdef.h"

class Subtst_yyFlexLexer : public PpxScanner<tst_yyFlexLexer> {
 public:
  using PpxScanner::PpxScanner;
  int scan(PpxContext* ctx);

 private:
  void read_digits(PpxContext* ctx);
  void spell(PpxContext* ctx);
};

// The test language's scanner driver, and its hooks record.
int tst_run_lexer(PpxContext* context);
extern const PpxHooks tst_hooks;
// The test instance: French voices, helper records of kind SYC_LNGST.
extern const PpxInstance ppx_tstp;
// The same on a language without hooks.
extern const PpxInstance ppx_nohk;

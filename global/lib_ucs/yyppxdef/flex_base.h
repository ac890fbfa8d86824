// Declares the flex base class of one scanner prefix outside the scanner's
// generated file, so that several scanners share a binary. No include
// guard: it is included once per prefix. Define PPX_FLEX_BASE to the class
// name first:
//
//     #define PPX_FLEX_BASE tst_yyFlexLexer
//     #include "global/lib_ucs/yyppxdef/flex_base.h"
//
// Inside the generated file flex has declared the class already: guard the
// inclusion there (see yyppxdef.h). yyFlexLexer keeps whatever meaning it
// had before.
#ifndef PPX_FLEX_BASE
#error "PPX_FLEX_BASE must name the flex class, e.g. tst_yyFlexLexer"
#endif
#pragma push_macro("yyFlexLexer")
#undef yyFlexLexer
#define yyFlexLexer PPX_FLEX_BASE
#include <FlexLexer.h>
#pragma pop_macro("yyFlexLexer")
#undef PPX_FLEX_BASE

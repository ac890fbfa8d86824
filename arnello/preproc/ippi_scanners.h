// The three flex scanners of the Italian pre-processor and the hooks that
// plug the main one into the pre-processing runtime.
#pragma once

#include <cstddef>

#include "global/lib_ucs/syc_ppx/ppx_context.h"

// The rule scanner (ppi.l) over the context's word buffer; returns 0.
int ippi_run_lexer(PpxContext* context);

// The word scanner (wwi.l) over one word token of the rule scanner: sends
// the cells of what it reads and returns how many characters of the token
// it used (the rest goes back to the rule scanner).
int wwi_read_token(PpxContext* context, const char* token);

// The unit scanner (uni.l) over the token after a number: appends the
// words of the unit to output (capacity cap, at most 1023 characters),
// singular forms when singular is set, stores the characters of the token
// it read in *used and returns the words written; 0 words and 0 characters
// when the token is no unit (output is then left as it was). A scanner
// failure is reported to engine.
int uni_read_unit(char* output, size_t cap, const char* token, int singular, int* used, SycProcess* engine);

// The hooks of the Italian pre-processor ippi.
extern const PpxHooks ippi_hooks;

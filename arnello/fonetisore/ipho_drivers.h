// The two drivers through which the Italian transcriber runs its rule
// scanners over one word: each copies the text with a blank appended,
// scans it into out (at most capacity characters, then a NUL) and returns
// where the output ends (the NUL): out when nothing was written, out +
// capacity when the output filled the capacity. out may be the text's own
// buffer (the text is copied before the scan).
#pragma once

#include "global/syc/sykimpl.h"

// The grapheme-to-phoneme pass over a word as it is spelled. A scan that
// stops because a piece did not fit is reported ("ERROR", level 2) to the
// task's engine (task may be null: no report).
char* ipho_run_gp_lexer(SycTask* task, const char* text, char* out, int capacity);

// The stress pass over a transcription, with the word's tag and what
// follows the word (either may be null). When the pass retags the word
// "CV", *retagged (when given) is set; it is cleared otherwise. A stopped
// scan is not reported: the rest of the input is dropped.
char* ipho_run_st_lexer(SycTask* task, const char* text, char* out, const char* tag, const char* next_tag,
                        int capacity, bool* retagged = nullptr);

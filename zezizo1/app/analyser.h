// The rule compiler: turns a concatenation rule file into a rule base.
//
// A rule file has up to four sections, in this order: "EXTERNE_PHONEMES"
// (phone labels that the language modules may send beyond the dictionary's
// own), "GROUPES" (named sets of phones), "PHONEMES" (rules that rewrite
// phones into dictionary phones and reshape their prosody) and "UNITES"
// (rules that rewrite diphone requests). The compiled records (see
// rule_records.h) go into a static-data segment, with the rule base's own
// phone table: a copy of the dictionary's, extended with the external phones
// (the dictionary's table is left as it is, so that several rule files can
// be compiled on one dictionary).
//
// Syntax errors are reported through the engine's message function at level
// 2 as "\nERR<n> <text> ! \n" and stop the compilation.
#pragma once

#include <cstdint>
#include <cstdio>

#include "global/appl/dicophon.h"
#include "global/syc/sycmsg.h"
#include "zezizo1/app/rule_records.h"

// Source positions named by the compiler's messages.
inline constexpr const char* RULE_SOURCE_ANALYSER = "zezizo1/app/analyser";
inline constexpr const char* RULE_SOURCE_LIB_CTRL = "zezizo1/app/lib_ctrl";

// Longest token the compiler takes (its token buffer holds 64 bytes).
inline constexpr int RULE_TOKEN_MAX = 63;
// Bytes of the line buffer.
inline constexpr int RULE_LINE_SIZE = 128;

// Gives a rule base whose first five words are cleared its first group,
// "TOUT", holding every dictionary phone. 1, or 0 after a message.
int rule_base_init(SycProcess* engine, int segment, int32_t base, const DicophonPhones* phones);

// Compiles the file into the rule base at offset base of the segment, on
// the phone table of the voice's dictionary. 0 when the whole file was
// compiled (the base then links its own phone table), -1 at the first error.
int rule_compile(SycProcess* engine, int segment, FILE* file, const DicophonPhones* dictionary, int32_t base);

// The text of a compiler error number ("non identifiee" when unknown).
const char* rule_error_text(int number);

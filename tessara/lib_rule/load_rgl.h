// The concatenation-rule files of the unit-selection voices: the static-data
// loader and unloader of a rule file (the rule library of the diphone
// matcher compiles it), and the view the rule steps read.
//
// A rule set is a 28-byte rule root in static data followed by the records
// the compiler adds; every reference inside it is an offset from the
// segment base. A rule set keeps its own phone table: the voice's
// dictionary phones followed by the rule file's external phones.
#pragma once

#include <cstdint>

#include "global/appl/dicophon.h"
#include "global/syc/sycdata.h"
#include "zezizo1/app/motorpho.h"

inline constexpr const char* RULE_SOURCE_LOAD_RGL = "tessara/lib_rule/load_rgl";

// SycStadLoader of a rule file; user: the phone table of the voice's
// dictionary (const DicophonPhones*), which the rule set copies.
// 1 loaded (state 2, handle: the rule root), 0 after a message.
int rule_load_rgl(SycProcess* engine, int segment, SycStad* stad, intptr_t phones);

// SycStadUnloader of a rule file: frees the rule root and its phone table.
void rule_unload_rgl(int segment, SycStad* stad, SycProcess* engine);

// The rule steps' view of a loaded rule file (null when it is not loaded).
const RuleBase* rule_set_of(SycProcess* engine, int segment, const SycStad* stad);

#include "thamwick3/parser/parse_tables.h"

// The rows come from the build step (generators/nlprulegen), which checks
// the labels, the pairs and their probabilities, and the rules' count.
#include "nlp_label_tables.inc"

const RebracketRule REBRACKET_RULES[REBRACKET_RULE_COUNT] = {
#include "nlp_rebracket_rules.inc"
};

const char* label_pair_name(int n) { return n >= 0 && n < LABEL_PAIR_COUNT ? LABEL_PAIRS[n].pair : nullptr; }

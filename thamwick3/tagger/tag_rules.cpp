#include "thamwick3/tagger/tag_rules.h"

// The rows come from the build step (generators/tagrulegen), which refuses
// lists of any other length.
const LexicalRule LEXICAL_RULES[LEXICAL_RULE_COUNT] = {
#include "tag_lexical_rules.inc"
};

const SuffixGuess SUFFIX_GUESSES[SUFFIX_GUESS_COUNT] = {
#include "tag_suffix_guesses.inc"
};

const ContextRule CONTEXT_RULES[CONTEXT_RULE_COUNT] = {
#include "tag_context_rules.inc"
};

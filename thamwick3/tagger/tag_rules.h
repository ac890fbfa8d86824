// The English tagger's built-in tables: lexical rules for unknown words,
// suffix guesses and contextual rules. Their readable lists are
// data/lexical_rules.txt, data/suffix_guesses.txt and data/context_rules.txt;
// the build writes them into constant arrays (generators/tagrulegen).
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int LEXICAL_RULE_COUNT = 86;
inline constexpr int SUFFIX_GUESS_COUNT = 272;
inline constexpr int CONTEXT_RULE_COUNT = 202;

// Kinds of lexical rule (their numbers appear in the trace).
enum LexicalKind : int {
  LEX_HAS_CHAR = 0,
  LEX_WORD = 1,
  LEX_PREFIX = 2,
  LEX_SUFFIX = 3,
  LEX_PREVIOUS = 4,
  LEX_NEXT = 5,
  LEX_ADD_PREFIX = 6,
  LEX_ADD_SUFFIX = 7,
  LEX_DELETE_PREFIX = 8,
  LEX_DELETE_SUFFIX = 9,
};

// The tables' texts are views on their literals, so that their lengths are
// known without counting.
struct LexicalRule {
  std::string_view required;  // the whole tag list the word must have, or empty for any
  std::string_view tag;       // the tag put in front
  std::string_view argument;
  int kind;                   // LexicalKind
};

struct SuffixGuess {
  std::string_view suffix;
  std::string_view tags;
};

// The window fillers before the first and after the last token.
inline constexpr const char* TAG_FILLER_START = "STAART";
inline constexpr const char* TAG_FILLER_END = "ENND";
// The neighbour words the previous and next lexical rules name at the edges.
inline constexpr const char* TAG_EDGE_START = "S-T-A-R-T";
inline constexpr const char* TAG_EDGE_END = "E-N-D";

// Tests of a contextual condition (0: an unused slot).
enum ContextTest : char {
  CTX_TAG = 't',          // first tag in a "/"-separated set
  CTX_WORD_NOCASE = '~',  // word equal, ignoring case
  CTX_WORD_EXACT = '=',   // word equal
  CTX_FILLER = 'f',       // the filler named by text
};

inline constexpr int CONTEXT_GROUPS = 3;        // groups that must all hold
inline constexpr int CONTEXT_ALTERNATIVES = 4;  // conditions of a group, one is enough
inline constexpr int CONTEXT_REACH = 3;         // offsets -3 .. +3

struct ContextCondition {
  int8_t offset;
  char test;  // ContextTest, 0 unused
  std::string_view text;
};

struct ContextRule {
  char state;             // 'y' or 'n'
  std::string_view list;  // the token's whole tag list
  std::string_view tag;   // the new first tag
  ContextCondition groups[CONTEXT_GROUPS][CONTEXT_ALTERNATIVES];  // a group without condition holds
};

extern const LexicalRule LEXICAL_RULES[LEXICAL_RULE_COUNT];
extern const SuffixGuess SUFFIX_GUESSES[SUFFIX_GUESS_COUNT];
extern const ContextRule CONTEXT_RULES[CONTEXT_RULE_COUNT];

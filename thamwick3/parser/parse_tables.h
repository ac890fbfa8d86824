// The English parser's tables: the 51 constituent labels, the label table
// (for a pair of child labels, the probabilities of the parent's labels)
// and the rebracketing rules. The label and rule tables come from the
// readable sources data/label_rules.txt and data/rebracket_rules.txt
// through the build step (generators/nlprulegen).
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

inline constexpr int LABEL_COUNT = 51;

// The labels, named by their index. "(X" makes a bracket a constituent of
// category X; "nil-(X" leaves it unlabelled (it groups words inside an X).
inline constexpr const char* LABEL_NAMES[LABEL_COUNT] = {
    "(ADJP",     "(NP",         "(QP",        "nil-(QP",     "(NX",        "nil-(ADJP",    "nil-(NP",
    "(NAC",      "nil-(S",      "nil-(SBARQ", "nil-(VP",     "nil-(PP",    "nil-(UCP",     "nil-(ADVP",
    "nil-(PRN",  "nil-(NX",     "nil-(SQ",    "nil-(FRAG",   "(VP",        "nil-(WHNP",    "(FRAG",
    "(PRN",      "(S",          "nil-(SBAR",  "nil-(SINV",   "(RRC",       "(ADVP",        "nil-(X",
    "(WHNP",     "(PP",         "(SINV",      "(UCP",        "(SBAR",      "(X",           "(SQ",
    "(SBARQ",    "(INTJ",       "nil-(INTJ",  "nil-(RRC",    "nil-(NAC",   "(WHADJP",      "(WHADVP",
    "(LST",      "nil-(WHADVP", "nil-(WHADJP", "(CONJP",     "nil-(PRT",   "nil-(LST",     "(WHPP",
    "nil-(CONJP", "(PRT",
};

// A pair of child labels ("DT NN", "IN (NP") and its rows [first, end) of
// the rule table.
struct LabelPair {
  const char* pair;
  int32_t first;
  int32_t end;
};

struct LabelRule {
  int32_t label;  // index into LABEL_NAMES
  double probability;
};

inline constexpr int REBRACKET_RULE_COUNT = 304;

struct RebracketRule {
  char operation;     // '+' separate, '-' join
  char bracket;       // '(' or ')'
  const char* left;   // "" matches any tag
  const char* right;
};

extern const LabelPair LABEL_PAIRS[];
extern const int LABEL_PAIR_COUNT;
extern const LabelRule LABEL_RULES[];
extern const int LABEL_RULE_COUNT;
extern const RebracketRule REBRACKET_RULES[REBRACKET_RULE_COUNT];

// The n-th pair text (row order), null past the end.
const char* label_pair_name(int n);

// The label table by child symbols, built once and read-only afterwards:
// a label is its own index as a symbol, every other child text that a pair
// names (a tag) gets a symbol after the labels.
class LabelPairIndex {
 public:
  static const LabelPairIndex& get();

  // The symbol of a child's text, -1 when no pair names it.
  int symbol(std::string_view text) const;
  // The pair of two symbols (an index into LABEL_PAIRS), -1 when the table
  // has no row for them.
  int pair(int left, int right) const;

 private:
  LabelPairIndex();
  int intern(std::string_view text);

  std::unordered_map<std::string_view, int> m_symbols;
  std::vector<int> m_pairs;  // left * symbol count + right
  int m_count = 0;           // symbols
};
